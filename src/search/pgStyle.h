#pragma once

// How a search dialog opens: a plain list, or a list with the word-search panel.
enum pgStyle {
    pgSingle = 0,
    pgWordSearch = 1,
};
