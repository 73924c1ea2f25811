// DOS's rules for names, as the host drives apply them: what an 8.3 name
// is, how DOS writes one, how a search pattern matches it, and which host
// files DOS sees as read-only.  Pure rules: nothing here touches a file.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace host {

// A name DOS can hold in a directory entry: up to 8 characters, then
// optionally a dot and up to 3, none of them blanks, controls, dots or
// the characters DOS reserves; "." and ".." as well.
bool is_dos_name(std::string_view name);

// ASCII letters upper-cased, every other byte kept, as DOS writes names.
std::string dos_upper(std::string_view name);

// The name before the first dot and the extension after it; "." and ".."
// have no extension.
struct NameParts {
    std::string_view base;
    std::string_view extension;
};
NameParts split_name(std::string_view name);

// The name DOS gives a new entry asked for as `name`: upper case, the
// name cut to 8 characters and the extension to 3; empty when even that
// is no DOS name.
std::string new_dos_name(std::string_view name);

// A DOS name against a search pattern, as DOS matches them: the name and
// the extension separately, '?' for any character (or none at the end),
// '*' for the rest of its part, letters in either case.
bool matches_pattern(std::string_view name, std::string_view pattern);

// DOS keeps a read-only file from being written or deleted, whoever asks;
// the owner's write bit stands for the attribute (root included).
bool is_read_only(mode_t mode);

// The attributes a search or 4300h reports for a host file of this mode.
uint16_t dos_attributes(mode_t mode);

// Programs are started by name on DOS; on the host they must be
// executable when created.
bool is_program_name(std::string_view dos_name);

}  // namespace host
