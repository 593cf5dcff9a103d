#pragma once

// A statement the module sends made slow on purpose on the PostgreSQL server: the traceability
// code function that the report's and the searches' statements call is made to sleep for an
// hour before it answers (slowFunction), and put back (quickFunction); each list is run by the
// server's superuser, one statement at a time.
namespace SlowTraceability {

// What of the module runs on the server now: its login's statements in progress.
inline const char* const moduleRunning = "SELECT count(*) FROM pg_stat_activity WHERE usename = 'DEMO' AND state = 'active'";

inline const char* const slowFunction[] = {
    R"SQL(ALTER FUNCTION "TARVO_PCP"."PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE"(numeric, text)
            RENAME TO "PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE_PRONTA")SQL",
    R"SQL(CREATE FUNCTION "TARVO_PCP"."PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE"(p_empresa numeric, p_rastreabilidade text)
          RETURNS text LANGUAGE plpgsql VOLATILE AS $$
          BEGIN
            PERFORM pg_sleep(3600);
            RETURN "TARVO_PCP"."PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE_PRONTA"(p_empresa, p_rastreabilidade);
          END $$)SQL",
    R"SQL(GRANT EXECUTE ON FUNCTION "TARVO_PCP"."PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE"(numeric, text) TO "TARVO_USER")SQL",
};

inline const char* const quickFunction[] = {
    R"SQL(DROP FUNCTION "TARVO_PCP"."PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE"(numeric, text))SQL",
    R"SQL(ALTER FUNCTION "TARVO_PCP"."PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE_PRONTA"(numeric, text)
            RENAME TO "PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE")SQL",
};

} // namespace SlowTraceability
