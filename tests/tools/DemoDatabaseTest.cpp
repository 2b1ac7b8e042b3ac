// The demo service's database layer: a request's reads share one snapshot, and its first write
// ends that snapshot so that the write, with or without a transaction of its own, is stored at
// once and seen by every other connection.

#include <gtest/gtest.h>

#include "tests/tools/DemoServiceEnvironment.hpp"
#include "tools/demo-service/Database.hpp"

namespace support {
namespace {

class DemoDatabaseTest : public DemoServiceEnvironment {
 protected:
  std::filesystem::path file() const { return dataFolder() / "demo.sqlite"; }
};

std::int64_t notes(demo::Database& db) {
  return db.integer("SELECT count(*) FROM notes").value_or(-1);
}

TEST_F(DemoDatabaseTest, ReadsShareASnapshotUntilTheFirstWrite) {
  demo::Database reader(file());
  demo::Database other(file());
  other.exec("CREATE TABLE notes (text TEXT)");

  // How the request writes: a plain statement, or a transaction of its own.
  const std::vector<std::function<void(demo::Database&)>> writes = {
      [](demo::Database& db) { db.run("INSERT INTO notes VALUES ('mine')"); },
      [](demo::Database& db) {
        demo::Transaction transaction(db);
        db.run("INSERT INTO notes VALUES ('mine')");
        transaction.commit();
      },
  };
  std::int64_t stored = 0;
  for (std::size_t w = 0; w < writes.size(); ++w) {
    reader.beginReading();
    EXPECT_EQ(notes(reader), stored) << w;
    other.run("INSERT INTO notes VALUES ('theirs')");
    EXPECT_EQ(notes(reader), stored) << "the snapshot moved on within the reads, " << w;

    writes[w](reader);
    stored += 2;
    EXPECT_EQ(notes(other), stored) << "the write is not stored at once, " << w;
    EXPECT_EQ(notes(reader), stored) << w;
    reader.endReading();
    EXPECT_TRUE(sqlite3_get_autocommit(reader.handle())) << w;
  }

  // Reads alone end with nothing held: another connection can write at once.
  reader.beginReading();
  EXPECT_EQ(notes(reader), stored);
  reader.endReading();
  EXPECT_TRUE(sqlite3_get_autocommit(reader.handle()));
  demo::Transaction transaction(other);
  other.run("DELETE FROM notes");
  transaction.commit();
  EXPECT_EQ(notes(reader), 0);
}

}  // namespace
}  // namespace support
