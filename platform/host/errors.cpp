/*
 * Maps a host errno to a DOS error code through one stateless switch.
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
    // Any errno without a case, ENOSPC for one, becomes access denied; so does 0, so call this
    // only after a failure.
    default: return ERROR_ACCESS_DENIED;
    }
}

}  // namespace host
