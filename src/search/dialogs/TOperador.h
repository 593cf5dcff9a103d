#pragma once

// The operator a search button preselects in its dialog, in the order of the dialog's operator
// list ("Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"); the dialog takes
// it as the 1-based position ordinal + 1.
enum class TOperador {
    Iniciado = 0,
    Finalizado = 1,
    Contendo = 2,
    Igual = 3,
    Menor = 4,
    MenorIgual = 5,
    Maior = 6,
    MaiorIgual = 7,
    Diferente = 8,
};
