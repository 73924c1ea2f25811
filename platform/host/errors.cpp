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
    case EMFILE: return 4;   // too many open files
    case EBADF: return 6;    // invalid handle
    default: return ERROR_ACCESS_DENIED;
    }
}

}  // namespace host
