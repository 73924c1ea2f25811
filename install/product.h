// Texts that several parts of the installer share.
#pragma once

// The title and the directory's name as literals too, for texts made of
// them at compile time: the same bytes as if written out.
#define PRODUCT_TITLE_TEXT "TAVO LEDGER COMPANION 500"
#define DIRECTORY_NAME_TEXT "kd500"

constexpr char PRODUCT_TITLE[] = PRODUCT_TITLE_TEXT;
// The directory's name with a trailing blank: it fills the %s of
// several messages, which so show an extra blank.
constexpr char DIRECTORY_WORD[] = DIRECTORY_NAME_TEXT " ";
