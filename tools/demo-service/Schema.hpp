#pragma once
// The demo service's tables and their version. The version is kept in SQLite's user_version;
// a file made by another version is refused with a clear message (start with --reset instead).

#include "tools/demo-service/Database.hpp"

namespace demo {

constexpr int kSchemaVersion = 1;

// Creates the tables in an empty file. Returns false when the file holds tables of another
// schema version.
bool prepareSchema(Database& db);

}  // namespace demo
