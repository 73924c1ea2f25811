// Texts that several parts of the installer share.
#pragma once

constexpr char PRODUCT_TITLE[] = "TAVO LEDGER COMPANION 500";
// Six characters with a trailing blank: it fills the %s of several
// messages, which so show an extra blank.
constexpr char DIRECTORY_WORD[] = "kd500 ";
