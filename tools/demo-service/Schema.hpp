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

// Whether `db` holds the service's own tables, each with at least its columns, as the schema of
// `version` has them; false for a version other than 1 to kSchemaVersion. A file that merely
// carries a version number the service knows (many programs count theirs alike) is not taken.
bool holdsServiceTables(Database& db, int version);

// Whether prepareSchema() may take `db`: an empty file (version 0, no tables), or one holding
// the service's own tables of the version it carries. Throws DatabaseError when it is no database.
bool isServiceDatabase(Database& db);

}  // namespace demo
