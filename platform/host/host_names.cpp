/*
 * Turns a DOS path into a host path that starts at the working directory, looking up each
 * component, ignoring case, in the directory built so far.
 */
#include "host_names.h"

#include <dirent.h>
#include <string.h>
#include <strings.h>

#include <string>

namespace host {

namespace {

// The entry of `directory` whose name equals `name` ignoring case, if any.
bool find_entry(const std::string& directory, const std::string& name, std::string* found)
{
    DIR* dir = opendir(directory.c_str());
    if (!dir)
        return false;
    bool matched = false;
    while (const dirent* entry = readdir(dir)) {
        // Where names differ only in case, the first one readdir gives wins.
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            *found = entry->d_name;
            matched = true;
            break;
        }
    }
    closedir(dir);
    return matched;
}

}  // namespace

bool resolve_dos_path(const char* dos_path, char* host_path, size_t size)
{
    std::string result = ".";
    const char* p = dos_path;
    while (*p) {
        const char* end = p;
        while (*end && *end != '\\' && *end != '/')
            ++end;
        std::string component(p, end);
        // Leading, doubled and trailing separators add nothing: \a\\b gives the same as a\b.
        if (!component.empty()) {
            std::string found;
            if (component == "." || component == "..")
                found = component;
            else if (!find_entry(result, component, &found)) {
                // With no match, or no such directory, the name goes on in capitals: new.txt
                // becomes ./NEW.TXT.
                found = component;
                for (char& c : found)
                    if (c >= 'a' && c <= 'z')
                        c = static_cast<char>(c - 'a' + 'A');
            }
            result += "/" + found;
        }
        p = *end ? end + 1 : end;
    }
    // The 1 is for the terminating null; on failure host_path stays untouched.
    if (result.size() + 1 > size)
        return false;
    memcpy(host_path, result.c_str(), result.size() + 1);
    return true;
}

}  // namespace host
