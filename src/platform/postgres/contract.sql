-- The database server contract of the pre-shipment control module, on PostgreSQL 15 with orafce.
-- Run by `preembarque pg-install` as a superuser on the database the module connects to; running
-- it again brings an installed database up to date and keeps its rows.
--
-- Oracle's dictionary holds unquoted names in upper case, and the module's statements reach the
-- server through the statement bridge, which writes every identifier quoted as Oracle holds it:
-- schemas, tables and columns are created here in upper case. A package member becomes a function
-- in its owner's schema named "PACKAGE.MEMBER"; a procedure is a function returning void.

CREATE EXTENSION IF NOT EXISTS orafce;

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'TARVO_USER') THEN
    CREATE ROLE "TARVO_USER" NOLOGIN;
  END IF;
  -- Owns the functions that look into the contract's private tables and enable the role.
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'TARVO_ADMIN') THEN
    CREATE ROLE "TARVO_ADMIN" NOLOGIN;
  END IF;
END $$;
GRANT "TARVO_USER" TO "TARVO_ADMIN" WITH ADMIN OPTION;
-- To tell a session from an earlier one with the same process id (its start time).
GRANT pg_read_all_stats TO "TARVO_ADMIN";

-- orafce's functions run as their caller, but for dbms_alert.signal, a SECURITY DEFINER function
-- of the superuser without a fixed search_path: a temporary table of the caller's named as one it
-- writes would run the caller's trigger as the superuser. No login runs any of orafce's functions
-- but the two the statement bridge writes (every overload: the SQL ones call the C ones), and only
-- as the role.
DO $$
DECLARE
  f regprocedure;
BEGIN
  FOR f IN SELECT d.objid FROM pg_depend d JOIN pg_extension e ON e.oid = d.refobjid
            WHERE d.classid = 'pg_proc'::regclass AND d.refclassid = 'pg_extension'::regclass AND d.deptype = 'e'
              AND e.extname = 'orafce' LOOP
    EXECUTE format('REVOKE EXECUTE ON ROUTINE %s FROM PUBLIC', f);
  END LOOP;
  FOR f IN SELECT p.oid FROM pg_proc p WHERE p.pronamespace = 'oracle'::regnamespace AND p.proname IN ('substr', 'trunc') LOOP
    EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO "TARVO_USER"', f);
  END LOOP;
  -- Nothing of the module creates temporary tables: no login may shadow a table with one.
  EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
END $$;

CREATE SCHEMA IF NOT EXISTS oracle_bridge;
CREATE SCHEMA IF NOT EXISTS "TARVO";
CREATE SCHEMA IF NOT EXISTS "TARVO_FIS";
CREATE SCHEMA IF NOT EXISTS "TARVO_VEN";
CREATE SCHEMA IF NOT EXISTS "TARVO_MAT";
CREATE SCHEMA IF NOT EXISTS "TARVO_PCP";
CREATE SCHEMA IF NOT EXISTS "TARVO_PEC";
-- The bridge's helpers serve every login; the ERP's objects only the role.
REVOKE ALL ON SCHEMA oracle_bridge, "TARVO", "TARVO_FIS", "TARVO_VEN", "TARVO_MAT", "TARVO_PCP", "TARVO_PEC" FROM PUBLIC;
GRANT USAGE ON SCHEMA oracle_bridge TO PUBLIC;
GRANT USAGE ON SCHEMA "TARVO", "TARVO_FIS", "TARVO_VEN", "TARVO_MAT", "TARVO_PCP", "TARVO_PEC" TO "TARVO_USER";
GRANT USAGE ON SCHEMA "TARVO" TO "TARVO_ADMIN";

-- The ERP's tables the report reads.
CREATE TABLE IF NOT EXISTS "TARVO_FIS"."EMPRESA" (
  "CODIGO_EMPRESA" numeric(4,0) NOT NULL PRIMARY KEY,
  "RAZAO_SOCIAL" varchar(40) COLLATE "C",
  "CIDADE" varchar(30) COLLATE "C",
  "UF" varchar(2) COLLATE "C",
  "SIF" numeric(6,0));
CREATE TABLE IF NOT EXISTS "TARVO_VEN"."PEDIDO" (
  "SEQUENCIAL_PEDIDO" numeric NOT NULL PRIMARY KEY,
  "CODIGO_EMPRESA" numeric(4,0) NOT NULL,
  "DATA_FATURAMENTO" timestamp(0));
CREATE INDEX IF NOT EXISTS "PEDIDO_EMPRESA_DATA" ON "TARVO_VEN"."PEDIDO" ("CODIGO_EMPRESA", "DATA_FATURAMENTO");
CREATE TABLE IF NOT EXISTS "TARVO_VEN"."ITEM_PEDIDO" (
  "SEQUENCIAL_ITEM_PEDIDO" numeric NOT NULL PRIMARY KEY,
  "SEQUENCIAL_PEDIDO" numeric NOT NULL,
  "ID_ORDEM_VENDA" numeric,
  "ID_DESTINO_ABATE" numeric);
CREATE INDEX IF NOT EXISTS "ITEM_PEDIDO_PEDIDO" ON "TARVO_VEN"."ITEM_PEDIDO" ("SEQUENCIAL_PEDIDO");
CREATE TABLE IF NOT EXISTS "TARVO_VEN"."ITEM_PEDIDO_LOTE" (
  "ID_ITEM_PEDIDO_LOTE" numeric NOT NULL PRIMARY KEY,
  "SEQUENCIAL_ITEM_PEDIDO" numeric NOT NULL,
  "SEQUENCIAL_PRODUTO" numeric NOT NULL,
  "DATA_PRODUCAO" timestamp(0),
  "PESO" numeric(12,3));
CREATE INDEX IF NOT EXISTS "ITEM_PEDIDO_LOTE_ITEM" ON "TARVO_VEN"."ITEM_PEDIDO_LOTE" ("SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PRODUTO");
CREATE TABLE IF NOT EXISTS "TARVO_VEN"."PRODUTO" (
  "SEQUENCIAL_PRODUTO" numeric NOT NULL PRIMARY KEY,
  "CODIGO_MATERIAL" numeric,
  "DESCRICAO" varchar(60) COLLATE "C",
  "ESPECIE_VOLUME" varchar(10) COLLATE "C",
  "TIPO_CLASSIFICACAO" varchar(3) COLLATE "C");
CREATE TABLE IF NOT EXISTS "TARVO_MAT"."MATERIAL" (
  "CODIGO_MATERIAL" numeric NOT NULL PRIMARY KEY);
CREATE TABLE IF NOT EXISTS "TARVO_VEN"."ORDEM_VENDA" (
  "ID_ORDEM_VENDA" numeric NOT NULL PRIMARY KEY,
  "ID_DESTINO_ABATE" numeric);
CREATE TABLE IF NOT EXISTS "TARVO_PCP"."LOTE_ENTRADA" (
  "ID_ITEM_PEDIDO_LOTE" numeric NOT NULL UNIQUE,
  "ID_ITEM_TABELA_PCP" numeric,
  "DATA_IMPRESSA" timestamp(0),
  "PRODUCAO" numeric(1,0),
  "CODIGO_SIF" numeric(6,0),
  "DATA_ABATE" timestamp(0),
  "DATA_PRODUCAO" timestamp(0));
CREATE TABLE IF NOT EXISTS "TARVO_PCP"."ITEM_TABELA_PCP" (
  "ID_ITEM_TABELA_PCP" numeric NOT NULL PRIMARY KEY,
  "CODIGO_EMPRESA" numeric(4,0),
  "RASTREABILIDADE" varchar(30) COLLATE "C",
  "DATA_ETIQUETA" timestamp(0));
CREATE TABLE IF NOT EXISTS "TARVO_PEC"."DESTINO_ABATE" (
  "ID_DESTINO_ABATE" numeric NOT NULL PRIMARY KEY,
  "DESCRICAO" varchar(80) COLLATE "C",
  "SIGLA" varchar(10) COLLATE "C");
REVOKE ALL ON ALL TABLES IN SCHEMA "TARVO_FIS", "TARVO_VEN", "TARVO_MAT", "TARVO_PCP", "TARVO_PEC" FROM PUBLIC;
GRANT SELECT ON ALL TABLES IN SCHEMA "TARVO_FIS", "TARVO_VEN", "TARVO_MAT", "TARVO_PCP", "TARVO_PEC" TO "TARVO_USER";
-- Text compares and sorts byte by byte, as on Oracle (binary sort, its default) and on the
-- substitute, whatever collation the database was created with: a report's rows come in one order
-- on every server. A database installed before its text columns were created so is brought to it.
DO $$
DECLARE
  c record;
BEGIN
  FOR c IN
    SELECT n.nspname, r.relname, a.attname, format_type(a.atttypid, a.atttypmod) AS type
      FROM pg_attribute a JOIN pg_class r ON r.oid = a.attrelid JOIN pg_namespace n ON n.oid = r.relnamespace
     WHERE (n.nspname, r.relname) IN (('TARVO_FIS', 'EMPRESA'), ('TARVO_VEN', 'PRODUTO'), ('TARVO_PCP', 'ITEM_TABELA_PCP'),
                                      ('TARVO_PEC', 'DESTINO_ABATE'))
       AND a.attnum > 0 AND NOT a.attisdropped AND a.atttypid IN ('varchar'::regtype, 'text'::regtype)
       AND a.attcollation <> (SELECT oid FROM pg_collation WHERE collname = 'C' AND collnamespace = 'pg_catalog'::regnamespace)
  LOOP
    EXECUTE format('ALTER TABLE %I.%I ALTER COLUMN %I TYPE %s COLLATE "C"', c.nspname, c.relname, c.attname, c.type);
  END LOOP;
END $$;

-- The companies each login may work with: read by PERMISSAO_EMPRESA only.
CREATE TABLE IF NOT EXISTS "TARVO"."USUARIO_EMPRESA" (
  "USUARIO" name NOT NULL,
  "CODIGO_EMPRESA" numeric(4,0) NOT NULL,
  PRIMARY KEY ("USUARIO", "CODIGO_EMPRESA"));
REVOKE ALL ON "TARVO"."USUARIO_EMPRESA" FROM PUBLIC;
GRANT SELECT ON "TARVO"."USUARIO_EMPRESA" TO "TARVO_ADMIN";

-- Role passwords: a salted verifier, never the password. A session asks for a one-time challenge
-- and proves it knows the key K = sha256(salt || password) by sending K masked with
-- sha256(nonce || verifier); the verifier is sha256(K). Neither the verifier (in a dump, or read
-- by whoever gets at this table) nor a logged proof, without the other and the nonce, lets anyone
-- take the role.
CREATE TABLE IF NOT EXISTS oracle_bridge.role_password (
  role name NOT NULL PRIMARY KEY,
  salt text NOT NULL,
  verifier text NOT NULL);
CREATE TABLE IF NOT EXISTS oracle_bridge.role_challenge (
  pid integer NOT NULL PRIMARY KEY,
  backend_start timestamptz NOT NULL,
  role name NOT NULL,
  nonce text NOT NULL);
REVOKE ALL ON oracle_bridge.role_password, oracle_bridge.role_challenge FROM PUBLIC;
GRANT SELECT ON oracle_bridge.role_password TO "TARVO_ADMIN";
GRANT SELECT, INSERT, DELETE ON oracle_bridge.role_challenge TO "TARVO_ADMIN";
-- The memberships enable_role grants, each until end_enable_role ends it in the same transaction.
CREATE TABLE IF NOT EXISTS oracle_bridge.role_enabling (
  role name NOT NULL,
  member name NOT NULL);
REVOKE ALL ON oracle_bridge.role_enabling FROM PUBLIC;
GRANT SELECT, INSERT, DELETE ON oracle_bridge.role_enabling TO "TARVO_ADMIN";

CREATE OR REPLACE FUNCTION oracle_bridge.backend_start() RETURNS timestamptz
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp
AS $$ SELECT backend_start FROM pg_stat_activity WHERE pid = pg_backend_pid() $$;

CREATE OR REPLACE FUNCTION oracle_bridge.role_challenge(p_role text, OUT salt text, OUT nonce text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  SELECT r.salt INTO salt FROM oracle_bridge.role_password r WHERE r.role = p_role;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'ORA-01919: role ''%'' does not exist', p_role USING ERRCODE = '42704';
  END IF;
  nonce := replace(gen_random_uuid()::text, '-', '') || replace(gen_random_uuid()::text, '-', '');
  DELETE FROM oracle_bridge.role_challenge WHERE pid = pg_backend_pid();
  INSERT INTO oracle_bridge.role_challenge VALUES (pg_backend_pid(), oracle_bridge.backend_start(), p_role, nonce);
END $$;

-- Checks the proof and makes the login a member of the role: the caller sets the role and ends
-- the membership in the same transaction, so that no other session ever sees it.
CREATE OR REPLACE FUNCTION oracle_bridge.enable_role(p_role text, p_proof text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_nonce text;
  v_verifier text;
  v_key bytea;
BEGIN
  SELECT c.nonce INTO v_nonce FROM oracle_bridge.role_challenge c
   WHERE c.pid = pg_backend_pid() AND c.role = p_role AND c.backend_start = oracle_bridge.backend_start();
  DELETE FROM oracle_bridge.role_challenge WHERE pid = pg_backend_pid();
  SELECT r.verifier INTO v_verifier FROM oracle_bridge.role_password r WHERE r.role = p_role;
  IF v_nonce IS NOT NULL AND v_verifier IS NOT NULL AND p_proof ~ '^[0-9a-f]{64}$' THEN
    SELECT decode(string_agg(lpad(to_hex(get_byte(decode(p_proof, 'hex'), i) # get_byte(s.mask, i)), 2, '0'), '' ORDER BY i), 'hex')
      INTO v_key
      FROM (SELECT sha256(convert_to(v_nonce, 'UTF8') || decode(v_verifier, 'hex')) AS mask) s, generate_series(0, 31) i;
  END IF;
  IF v_key IS NULL OR encode(sha256(v_key), 'hex') <> v_verifier THEN
    RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', p_role USING ERRCODE = '28P01';
  END IF;
  -- Another session of the login between its enable_role and its commit holds the membership's
  -- row: the caller bounds the wait with lock_timeout, and is told what it waited for.
  BEGIN
    EXECUTE format('GRANT %I TO %I', p_role, session_user);
  EXCEPTION WHEN lock_not_available THEN
    RAISE EXCEPTION 'ORA-00054: resource busy: another session of the login % is taking the role % and has not finished '
                    'within %; try again, or have that session ended', session_user, p_role, current_setting('lock_timeout')
      USING ERRCODE = '55P03';
  END;
  INSERT INTO oracle_bridge.role_enabling VALUES (p_role, session_user);
END $$;

CREATE OR REPLACE FUNCTION oracle_bridge.end_enable_role(p_role text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  EXECUTE format('REVOKE %I FROM %I', p_role, session_user);
  DELETE FROM oracle_bridge.role_enabling WHERE role = p_role AND member = session_user;
END $$;

-- A client that commits, or checks its constraints, before end_enable_role keeps nothing: the
-- check below runs then, fails while the login is still a member of the role, and the whole
-- transaction, the membership with it, is rolled back. So the role is held by no login beyond
-- the transaction that proved its password, and a changed password binds every new session.
CREATE OR REPLACE FUNCTION oracle_bridge.role_enabling_ended() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_auth_members m
              WHERE m.roleid = (SELECT oid FROM pg_roles WHERE rolname = NEW.role)
                AND m.member = (SELECT oid FROM pg_roles WHERE rolname = NEW.member)) THEN
    RAISE EXCEPTION 'ORA-01031: insufficient privileges: the role % is held only while it is being enabled', NEW.role
      USING ERRCODE = '42501';
  END IF;
  RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS role_enabling_ended ON oracle_bridge.role_enabling;
CREATE CONSTRAINT TRIGGER role_enabling_ended AFTER INSERT ON oracle_bridge.role_enabling
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION oracle_bridge.role_enabling_ended();

-- A number as Oracle writes it into text: "74.9", ".5", "-.25", "3".
CREATE OR REPLACE FUNCTION oracle_bridge.number_text(p numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
AS $$
  SELECT CASE WHEN t LIKE '%.%' THEN regexp_replace(regexp_replace(rtrim(rtrim(t, '0'), '.'), '^(-?)0\.', '\1.'), '^-?$', '0')
              ELSE t END
    FROM (SELECT p::text AS t) s
$$;

-- PostgreSQL's TO_CHAR with Oracle's overflow: one "#" per mask character plus one for the sign.
CREATE OR REPLACE FUNCTION oracle_bridge.to_char_number(p numeric, p_mask text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT CASE WHEN r LIKE '%#%' THEN repeat('#', length(p_mask) - CASE WHEN upper(p_mask) LIKE 'FM%' THEN 2 ELSE 0 END + 1) ELSE r END
    FROM (SELECT to_char(p, p_mask) AS r) s
$$;

ALTER FUNCTION oracle_bridge.role_challenge(text) OWNER TO "TARVO_ADMIN";
ALTER FUNCTION oracle_bridge.enable_role(text, text) OWNER TO "TARVO_ADMIN";
ALTER FUNCTION oracle_bridge.end_enable_role(text) OWNER TO "TARVO_ADMIN";
ALTER FUNCTION oracle_bridge.role_enabling_ended() OWNER TO "TARVO_ADMIN";
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA oracle_bridge FROM PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA oracle_bridge TO PUBLIC;
REVOKE EXECUTE ON FUNCTION oracle_bridge.role_enabling_ended() FROM PUBLIC;

-- The session's company in force lives in the session's own settings: no other session sees it.
CREATE OR REPLACE FUNCTION "TARVO"."PKG_TARVO.SET_EMPRESA"(p_empresa numeric) RETURNS void
LANGUAGE plpgsql VOLATILE
AS $$ BEGIN PERFORM set_config('tarvo.empresa', COALESCE(p_empresa::text, 'null'), false); END $$;

CREATE OR REPLACE FUNCTION "TARVO"."PKG_TARVO.GET_EMPRESA"() RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT CASE WHEN s IS NULL OR s = '' THEN 0 WHEN s = 'null' THEN NULL ELSE s::numeric END
    FROM current_setting('tarvo.empresa', true) s
$$;

-- The session's language settings: numbers with a decimal point and a comma between thousands,
-- dates day first, as the module's statements expect them.
CREATE OR REPLACE FUNCTION "TARVO"."SET_NLS_PARAMETERS"() RETURNS void
LANGUAGE plpgsql VOLATILE
AS $$ BEGIN PERFORM set_config('lc_numeric', 'C', false), set_config('DateStyle', 'ISO, DMY', false); END $$;

CREATE OR REPLACE FUNCTION "TARVO"."PERMISSAO_EMPRESA"(p_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM "TARVO"."USUARIO_EMPRESA" u
                            WHERE u."USUARIO" = session_user AND u."CODIGO_EMPRESA" = p_empresa)
              THEN 1 ELSE 0 END::numeric
$$;
ALTER FUNCTION "TARVO"."PERMISSAO_EMPRESA"(numeric) OWNER TO "TARVO_ADMIN";

-- Traceability codes, printed as "ssss/dd/mm/yy-OO-O-O": the lot's SIF code, the slaughter (else
-- production) date, the company, the weekday (1 = Monday) and a check digit over the digits
-- before it (weights 2 to 9 from the right, sum times ten modulo eleven, modulo ten). A label
-- stores the lot part "ssssddmmyy". The functions are single SQL expressions, without a loop nor
-- an exception block, so that the planner writes them into the statement that calls them instead
-- of calling a function per row. The code takes a company of 0 to 99 and a SIF code of 0 to 9999,
-- as the two functions below pass them: its thirteen digits then sit in fixed places.
CREATE OR REPLACE FUNCTION "TARVO_PCP"."PKG_PARAMETROS.MONTA_CODIGO"(p_empresa integer, p_sif integer, p_data date) RETURNS text
LANGUAGE sql IMMUTABLE STRICT
AS $$
  SELECT lpad(p_sif::text, 4, '0') || '/' || lpad(extract(day FROM p_data)::integer::text, 2, '0') || '/'
         || lpad(extract(month FROM p_data)::integer::text, 2, '0') || '/'
         || lpad((extract(year FROM p_data)::integer % 100)::text, 2, '0') || '-' || lpad(p_empresa::text, 2, '0') || '-'
         || extract(isodow FROM p_data)::integer::text || '-'
         || ((6 * (p_sif / 1000) + 5 * (p_sif / 100 % 10) + 4 * (p_sif / 10 % 10) + 3 * (p_sif % 10)
              + 2 * (extract(day FROM p_data)::integer / 10) + 9 * (extract(day FROM p_data)::integer % 10)
              + 8 * (extract(month FROM p_data)::integer / 10) + 7 * (extract(month FROM p_data)::integer % 10)
              + 6 * (extract(year FROM p_data)::integer % 100 / 10) + 5 * (extract(year FROM p_data)::integer % 10)
              + 4 * (p_empresa / 10) + 3 * (p_empresa % 10) + 2 * extract(isodow FROM p_data)::integer) * 10 % 11 % 10)::text
$$;

CREATE OR REPLACE FUNCTION "TARVO_PCP"."PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE"(p_empresa numeric, p_sif numeric, p_data timestamp)
RETURNS text
LANGUAGE sql IMMUTABLE STRICT
AS $$
  SELECT "TARVO_PCP"."PKG_PARAMETROS.MONTA_CODIGO"(mod(trunc(abs(p_empresa)), 100)::integer, mod(trunc(abs(p_sif)), 10000)::integer,
                                                  p_data::date)
$$;

-- A stored text of another form comes back trimmed (null when blank), and so does one whose date
-- does not exist. The date is checked by hand (the years 2000 to 2099, whose leap years are those
-- divisible by four), not by catching make_date's error: a function with an exception block is
-- not written into the calling statement. Null in, null out, written out because a STRICT
-- function is only written into the statement when its whole expression is strict.
CREATE OR REPLACE FUNCTION "TARVO_PCP"."PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE"(p_empresa numeric, p_rastreabilidade text)
RETURNS text
LANGUAGE sql IMMUTABLE
AS $$
  SELECT CASE
           WHEN p_empresa IS NULL OR p_rastreabilidade IS NULL THEN NULL
           WHEN btrim(p_rastreabilidade, E' \t\n\r\f\v') !~ '^[0-9]{10}$' THEN NULLIF(btrim(p_rastreabilidade, E' \t\n\r\f\v'), '')
           WHEN substr(btrim(p_rastreabilidade, E' \t\n\r\f\v'), 7, 2)::integer NOT BETWEEN 1 AND 12
                OR substr(btrim(p_rastreabilidade, E' \t\n\r\f\v'), 5, 2)::integer
                   NOT BETWEEN 1 AND CASE WHEN substr(btrim(p_rastreabilidade, E' \t\n\r\f\v'), 7, 2)::integer = 2
                                          THEN 28 + CASE WHEN substr(btrim(p_rastreabilidade, E' \t\n\r\f\v'), 9, 2)::integer % 4 = 0
                                                         THEN 1 ELSE 0 END
                                          ELSE 30 + (substr(btrim(p_rastreabilidade, E' \t\n\r\f\v'), 7, 2)::integer
                                                     + substr(btrim(p_rastreabilidade, E' \t\n\r\f\v'), 7, 2)::integer / 8) % 2 END
             THEN btrim(p_rastreabilidade, E' \t\n\r\f\v')
           ELSE "TARVO_PCP"."PKG_PARAMETROS.MONTA_CODIGO"(
                  mod(trunc(abs(p_empresa)), 100)::integer, substr(btrim(p_rastreabilidade, E' \t\n\r\f\v'), 1, 4)::integer,
                  make_date(2000 + substr(btrim(p_rastreabilidade, E' \t\n\r\f\v'), 9, 2)::integer,
                            substr(btrim(p_rastreabilidade, E' \t\n\r\f\v'), 7, 2)::integer,
                            substr(btrim(p_rastreabilidade, E' \t\n\r\f\v'), 5, 2)::integer))
         END
$$;

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA "TARVO", "TARVO_PCP" FROM PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA "TARVO", "TARVO_PCP" TO "TARVO_USER";

-- The companies a login may work with hold on the server for every statement, not only in the
-- module's company list: the orders of the others are not there for it, whatever it selects.
-- The policies run as the querying role, which cannot read USUARIO_EMPRESA: this function reads
-- it for them, once per statement where a policy calls it as a subquery.
CREATE OR REPLACE FUNCTION oracle_bridge.allowed_companies() RETURNS numeric[]
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
  SELECT COALESCE(array_agg(u."CODIGO_EMPRESA"), '{}') FROM "TARVO"."USUARIO_EMPRESA" u WHERE u."USUARIO" = session_user
$$;
ALTER FUNCTION oracle_bridge.allowed_companies() OWNER TO "TARVO_ADMIN";
REVOKE ALL ON FUNCTION oracle_bridge.allowed_companies() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION oracle_bridge.allowed_companies() TO "TARVO_USER";

-- An order is its company's; its items and boxes are the order's, and are seen only with it
-- (through the parent's own policy). The lots and labels of the boxes stay readable: a lot row
-- names only its box and its label, and a label is read through the boxes of every company that
-- ships its lot (a plant ships lots another company of the group produced); each further level
-- of policies multiplies the report's time on a large day. The company register, products,
-- materials, sales orders and destinations are shared by every company.
ALTER TABLE "TARVO_VEN"."PEDIDO" ENABLE ROW LEVEL SECURITY;
ALTER TABLE "TARVO_VEN"."ITEM_PEDIDO" ENABLE ROW LEVEL SECURITY;
ALTER TABLE "TARVO_VEN"."ITEM_PEDIDO_LOTE" ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS "EMPRESA_PERMITIDA" ON "TARVO_VEN"."PEDIDO";
DROP POLICY IF EXISTS "EMPRESA_PERMITIDA" ON "TARVO_VEN"."ITEM_PEDIDO";
DROP POLICY IF EXISTS "EMPRESA_PERMITIDA" ON "TARVO_VEN"."ITEM_PEDIDO_LOTE";
CREATE POLICY "EMPRESA_PERMITIDA" ON "TARVO_VEN"."PEDIDO" FOR SELECT
  USING ("CODIGO_EMPRESA" = ANY ((SELECT oracle_bridge.allowed_companies())::numeric[]));
-- The parent's keys are a list the child's key is looked up in (IN over a subquery that names no
-- column of the child), not a correlated EXISTS: the same rows (the keys are never null), read the
-- same way (the server hashes the visible parents once per statement and probes it per row, as it
-- ended up doing with EXISTS), but planned at that price. A correlated EXISTS is priced as a scan
-- of the parent table for every row of the child, since under a policy numeric equality is not
-- trusted to use the parent's index; for the day's 200,000 boxes that made the box table look
-- thousands of times dearer than it is, every other join's cost vanished beside it, and the
-- planner settled on nested loops that compared each box with every item of the day (seconds
-- instead of a third of one), and past the threshold where it would compile the statement to
-- machine code.
CREATE POLICY "EMPRESA_PERMITIDA" ON "TARVO_VEN"."ITEM_PEDIDO" FOR SELECT
  USING ("SEQUENCIAL_PEDIDO" IN (SELECT p."SEQUENCIAL_PEDIDO" FROM "TARVO_VEN"."PEDIDO" p));
CREATE POLICY "EMPRESA_PERMITIDA" ON "TARVO_VEN"."ITEM_PEDIDO_LOTE" FOR SELECT
  USING ("SEQUENCIAL_ITEM_PEDIDO" IN (SELECT ip."SEQUENCIAL_ITEM_PEDIDO" FROM "TARVO_VEN"."ITEM_PEDIDO" ip));

-- Refuses a database where a login could take another role's rights: a SECURITY DEFINER function
-- that the role or a login may run runs with its owner's rights, and without a search_path of
-- schemas no login writes into, ending with pg_temp, a login's own objects (a temporary table, an
-- operator) can stand in for the ones it names. Checked on every install, whoever added the
-- function; the transaction then leaves the database as it was.
DO $$
DECLARE
  unsafe text;
BEGIN
  WITH untrusted AS (
    SELECT r.oid FROM pg_roles r WHERE r.rolname = 'TARVO_USER' OR (r.rolcanlogin AND NOT r.rolsuper)
  ), definer AS (
    SELECT p.oid,
           (SELECT substr(c, length('search_path=') + 1) FROM unnest(p.proconfig) c WHERE c LIKE 'search_path=%') AS path
      FROM pg_proc p
     WHERE p.prosecdef AND EXISTS (SELECT 1 FROM untrusted u WHERE has_function_privilege(u.oid, p.oid, 'EXECUTE'))
  ), judged AS (
    SELECT d.oid,
           d.path IS NULL
           OR (SELECT btrim(e, ' "') FROM regexp_split_to_table(d.path, ',') WITH ORDINALITY s(e, o) ORDER BY o DESC LIMIT 1)
              <> 'pg_temp'
           OR EXISTS (SELECT 1 FROM regexp_split_to_table(d.path, ',') e
                       WHERE btrim(e, ' "') <> 'pg_temp'
                         AND NOT EXISTS (SELECT 1 FROM pg_namespace n
                                          WHERE n.nspname = btrim(e, ' "')
                                            AND NOT EXISTS (SELECT 1 FROM untrusted u WHERE has_schema_privilege(u.oid, n.oid, 'CREATE'))))
             AS bad
      FROM definer d
  )
  SELECT string_agg(f.name, ', ' ORDER BY f.name) INTO unsafe
    FROM (SELECT format('%I.%I(%s)', n.nspname, p.proname, pg_get_function_identity_arguments(p.oid)) AS name
            FROM judged j JOIN pg_proc p ON p.oid = j.oid JOIN pg_namespace n ON n.oid = p.pronamespace
           WHERE j.bad) f;
  IF unsafe IS NOT NULL THEN
    RAISE EXCEPTION 'ORA-01031: insufficient privileges: in the database %, the logins may run SECURITY DEFINER functions '
                    'without a fixed search_path (schemas no login writes into, then pg_temp): %. Revoke EXECUTE on them '
                    'from PUBLIC and from the logins, or set their search_path, then install again.', current_database(), unsafe
      USING ERRCODE = '42501';
  END IF;
  IF has_database_privilege('public', current_database(), 'TEMPORARY') THEN
    RAISE EXCEPTION 'ORA-01031: insufficient privileges: every login may create temporary tables in the database %', current_database()
      USING ERRCODE = '42501';
  END IF;
END $$;
