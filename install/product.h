// Texts that several parts of the installer share.
#pragma once

constexpr char PRODUCT_TITLE[] = "TAVO LEDGER COMPANION 500";
// Six characters with a trailing blank: it fills the %s of several
// messages, which so show an extra blank.
constexpr char DIRECTORY_WORD[] = "kd500 ";
constexpr char APPLICATION_DIRECTORY[] = " :\\kd500";
constexpr char DISK_1_REQUEST[] = "Please insert %s Diskette in drive A";
constexpr char DISK_1_LABEL[] = "Disk 1 of 4";
constexpr char DISK_1_PROBE[] = "a:\\kds.exe";
