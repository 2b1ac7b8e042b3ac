#pragma once
// The demo service's tables and their version. The version is kept in SQLite's user_version;
// a file of version 1 to 5 is brought up to date in place, one made by any other version is refused
// with a clear message (start with --reset instead).

#include "tools/demo-service/Database.hpp"

namespace demo {

constexpr int kSchemaVersion = 6;

// Creates the tables in an empty file, or brings a file of version 1 to 5 up to date. Returns false
// when the file holds tables of another schema version.
bool prepareSchema(Database& db);

}  // namespace demo
