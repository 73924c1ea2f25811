/*
 * Checks, cuts and matches 8.3 names and turns a host mode into DOS attributes, working from the
 * arguments alone. split_name cuts at the first dot for the other name functions, so the extension
 * they get may itself hold dots. new_dos_name upper-cases and shortens first, then lets
 * is_dos_name judge the result.
 */
#include "dos_names.h"

#include "dos_services.h"
#include "text.h"

#include <sys/stat.h>

namespace host {

namespace {

bool is_reserved(unsigned char c)
{
    static const char reserved[] = "\"*+,/:;<=>?[\\]|";
    if (c <= ' ' || c == '.' || c >= 0x7f)
        return true;
    for (const char* r = reserved; *r; ++r)
        if (c == static_cast<unsigned char>(*r))
            return true;
    return false;
}

// A name or extension against its part of a pattern, both padded with
// blanks to `width` as in a directory entry.
bool part_matches(std::string_view part, std::string_view pattern, size_t width)
{
    size_t at = 0;
    for (size_t i = 0; i < width; ++i) {
        char wanted = ' ';
        if (at < pattern.size()) {
            // What follows the star is not looked at, so A*B matches as A* does.
            if (pattern[at] == '*')
                return true;
            wanted = pattern[at++];
        }
        const char have = i < part.size() ? part[i] : ' ';
        if (wanted != '?' && text::upper(wanted) != text::upper(have))
            return false;
    }
    return true;
}

}  // namespace

bool is_dos_name(std::string_view name)
{
    if (name == "." || name == "..")
        return true;
    const NameParts parts = split_name(name);
    // A base shorter than the name means a dot was found: README passes, README. is refused for
    // its empty extension.
    const bool has_dot = parts.base.size() < name.size();
    if (parts.base.empty() || parts.base.size() > 8 || parts.extension.size() > 3 ||
        (has_dot && parts.extension.empty()))
        return false;
    for (char c : parts.base)
        if (is_reserved(static_cast<unsigned char>(c)))
            return false;
    // A second dot fails here: A.B.C splits into A and B.C, and a dot is reserved.
    for (char c : parts.extension)
        if (is_reserved(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string dos_upper(std::string_view name)
{
    std::string result(name);
    for (char& c : result)
        c = text::upper(c);
    return result;
}

NameParts split_name(std::string_view name)
{
    // The parts are views into the caller's characters and must not outlive them.
    const size_t dot = name == "." || name == ".." ? std::string_view::npos : name.find('.');
    if (dot == std::string_view::npos)
        return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string new_dos_name(std::string_view name)
{
    const NameParts parts = split_name(name);
    std::string result = dos_upper(parts.base.substr(0, 8));
    // notes.text gives NOTES.TEX; notes. keeps its dot, fails the check below and gives an empty
    // string.
    if (parts.base.size() < name.size())
        result += "." + dos_upper(parts.extension.substr(0, 3));
    return is_dos_name(result) ? result : std::string();
}

bool matches_pattern(std::string_view name, std::string_view pattern)
{
    const NameParts n = split_name(name);
    const NameParts p = split_name(pattern);
    return part_matches(n.base, p.base, 8) && part_matches(n.extension, p.extension, 3);
}

bool is_read_only(mode_t mode)
{
    return !(mode & S_IWUSR);
}

uint16_t dos_attributes(mode_t mode)
{
    if (S_ISDIR(mode))
        return dos::ATTRIBUTE_DIRECTORY;
    return is_read_only(mode) ? dos::ATTRIBUTE_ARCHIVE | dos::ATTRIBUTE_READ_ONLY : dos::ATTRIBUTE_ARCHIVE;
}

bool is_program_name(std::string_view dos_name)
{
    // The comparison is by exact case, so the name must already be upper case.
    const std::string_view extension = split_name(dos_name).extension;
    return extension == "EXE" || extension == "COM";
}

}  // namespace host
