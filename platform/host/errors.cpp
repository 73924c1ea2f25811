/*
 * Translates host errno values into DOS error codes, and holds one errno in a variable shared by
 * the whole process until it is taken, translated and cleared.
 */
#include "errors.h"

#include "dos_services.h"

#include <errno.h>

namespace host {

using namespace dos;

uint16_t dos_error(int error)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOEXEC: return ERROR_INVALID_FORMAT;
    case EMFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    // An errno not listed, such as EIO, still gives a nonzero code, since callers take 0 for
    // success.
    default: return ERROR_ACCESS_DENIED;
    }
}

namespace {

int kept_failure;

}  // namespace

void note_failure(int error)
{
    // Not there, or a link the walk does not follow: an answer, no failure.
    if (error != ENOENT && error != ENOTDIR && error != ELOOP && kept_failure == 0)
        kept_failure = error;
}

uint16_t take_failure()
{
    const int error = kept_failure;
    kept_failure = 0;
    // Zero is tested here because dos_error(0) would fall to its default and report
    // ERROR_ACCESS_DENIED.
    return error ? dos_error(error) : 0;
}

}  // namespace host
