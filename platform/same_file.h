// Whether two paths name one and the same existing file, however each
// reaches it: another drive letter for the same place (SUBST, ASSIGN, a
// host drive mapped inside another), "." and "..", another case.  Copying
// a file onto itself would cut it to nothing.
#pragma once

bool same_file(const char* a, const char* b);
