#include "tools/demo-service/DemoService.hpp"

#include <fcntl.h>
#include <httplib.h>
#include <malloc.h>
#include <sodium.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <unordered_set>

#include "tools/demo-service/Connections.hpp"
#include "tools/demo-service/Files.hpp"
#include "tools/demo-service/SampleCatalogue.hpp"
#include "tools/demo-service/Schema.hpp"

namespace demo {

namespace {

constexpr char kTokenHeader[] = "GlobalToken";

void sendJson(httplib::Response& response, int status, const Json& body) {
  response.status = status;
  // What set_content() does, with the text moved in rather than copied: a page of records is
  // tens of kilobytes.
  response.body = jsonText(body);
  response.headers.erase("Content-Type");
  response.set_header("Content-Type", "application/json");
}

bool tokenMatches(const std::string& given, const std::string& expected) {
  // Compared in constant time, so the answer's timing tells nothing about the token.
  return given.size() == expected.size() && !expected.empty() &&
         sodium_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

// The body length the request's head announces; 0 when it announces none, none when it
// announces one that is not a plain decimal number.
std::optional<std::uint64_t> announcedLength(const httplib::Request& request) {
  const auto text = request.get_header_value("Content-Length");
  std::uint64_t length = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (text.empty())
    return 0;
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return length;
}

// 32 lower-case hexadecimal digits and ".jpg" or ".mp4": the only names storeUpload() makes.
bool isUploadName(std::string_view name) {
  if (name.size() != 36 || !(name.ends_with(".jpg") || name.ends_with(".mp4")))
    return false;
  for (char c : name.substr(0, 32)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return false;
  }
  return true;
}

}  // namespace

int machineWorkers() {
  return std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
}

DemoService::DemoService(ServiceOptions options) : options_(std::move(options)) {
  startLibraries();
  // Every folder is checked to be the service's own, at every depth the service works in, before
  // anything in any of them is changed.
  auto found = checkFolders();
  takeFolders(std::move(found));
  openDatabase();
  makeServer();
}

void DemoService::startLibraries() {
  if (sodium_init() < 0)
    throw std::runtime_error("libsodium could not start");
  // SQLite counts the memory it holds under one lock for the whole process, taken on every
  // allocation of every connection; the service reads no such figures, so the count is off and
  // concurrent requests do not queue for that lock. It can be set only before SQLite's first use
  // in the process; later it is refused and changes nothing.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

DemoService::FoundFolders DemoService::checkFolders() {
  dataFolder_ = std::make_unique<PrivateFolder>(options_.dataFolder, isDataFolderName,
                                                isEarlierDataFolder, options_.folderLocked);
  databaseFile_ = dataFolder_->path() / "demo.sqlite";
  // SQLite opens its journals without following a link and says only that it cannot open the
  // database; the service says which file is in the way.
  for (const char* file :
       {"demo.sqlite", "demo.sqlite-wal", "demo.sqlite-shm", "demo.sqlite-journal", "token",
        "token.part", "service.log", kAddressFile, "address.part"})
    dataFolder_->requireFileOrNothing(file);
  FoundFolders found;
  found.uploads = PrivateFolder::existing(*dataFolder_, "uploads", isUploadsName);
  found.pictures = PrivateFolder::existing(*dataFolder_, "pictures", Pictures::isFolderName);
  if (!options_.reset)
    requireKnownDatabase();
  return found;
}

void DemoService::requireKnownDatabase() const {
  // Only the head is read to tell, however large the file.
  const auto head = dataFolder_->read("demo.sqlite", 100);
  // None, or one the service made before its schema was written: it is made anew.
  if (!head.bytes || head.bytes->empty())
    return;
  // Read with what its write-ahead log holds, as the service would take it, and with nothing
  // written, made or deleted beside it (Database::Access::Inspect).
  bool known = false;
  try {
    Database db(dataFolder_->heldPath("demo.sqlite"), Database::Access::Inspect);
    known = isServiceDatabase(db);
  } catch (const DatabaseError&) {
  }
  if (!known)
    throw unknownDatabase();
}

std::runtime_error DemoService::unknownDatabase() const {
  return std::runtime_error(databaseFile_.string() +
                            " is not a database of a schema version this service knows: --reset "
                            "deletes it and makes the sample catalogue anew");
}

void DemoService::takeFolders(FoundFolders found) {
  dataFolder_->stamp();
  // What a service stopped without its clean end left: the address it no longer listens at, and
  // files it was writing.
  for (const char* file : {kAddressFile, "address.part", "token.part"})
    dataFolder_->removeFile(file);
  uploads_ = found.uploads
                 ? std::move(found.uploads)
                 : std::make_unique<PrivateFolder>(*dataFolder_, "uploads", isUploadsName);
  const auto pictures = found.pictures ? std::move(found.pictures)
                                       : std::make_unique<PrivateFolder>(*dataFolder_, "pictures",
                                                                         Pictures::isFolderName);
  if (options_.reset) {
    for (const char* file :
         {"demo.sqlite", "demo.sqlite-wal", "demo.sqlite-shm", "demo.sqlite-journal"})
      dataFolder_->removeFile(file);
    for (const PrivateFolder* folder : {uploads_.get(), pictures.get()}) {
      for (const auto& name : folder->names())
        folder->removeFile(name);
    }
  }
  for (const PrivateFolder* folder : {dataFolder_.get(), uploads_.get(), pictures.get()})
    folder->restrict();
  startNote_ = leftAloneNote(*uploads_, *pictures);
  if (options_.token.empty())
    options_.token = folderToken(*dataFolder_);
}

std::string DemoService::leftAloneNote(const PrivateFolder& uploads,
                                       const PrivateFolder& pictures) {
  // What the service did not make in its folders, each under a name of its own, is left as it
  // is; said once here, as none is ever named again. Counted by what each is.
  std::map<std::string, int> kinds;
  bool inPictures = false;
  bool inUploads = false;
  for (const PrivateFolder* folder : {&pictures, &uploads}) {
    for (const auto& name : folder->oddNames()) {
      ++kinds[folder->kindOf(name)];
      (folder == &pictures ? inPictures : inUploads) = true;
    }
  }
  if (kinds.empty())
    return {};
  int count = 0;
  std::vector<std::string> parts;
  for (const auto& [kind, number] : kinds) {
    count += number;
    parts.push_back(std::to_string(number) + " " + (number == 1 ? kind : kind + "s"));
  }
  std::string what;
  for (std::size_t i = 0; i < parts.size(); ++i)
    what += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  const bool both = inPictures && inUploads;
  const std::string where = both ? pictures.path().string() + " and " + uploads.path().string()
                                 : (inUploads ? uploads.path() : pictures.path()).string();
  return where + (both ? " hold " : " holds ") + what +
         (count == 1 ? " the service did not make: it is left as it is, neither followed nor served"
                     : " the service did not make: they are left as they are, neither followed "
                       "nor served");
}

void DemoService::openDatabase() {
  // Reached through the folder held open, with the journals beside it, whatever is put in the
  // folder's place meanwhile.
  const auto held = dataFolder_->heldPath("demo.sqlite");
  // The write-ahead log and its index are made with the database's own permissions.
  ::close(dataFolder_->openFile("demo.sqlite", false));
  {
    Database db(held);
    if (!isServiceDatabase(db) || !prepareSchema(db))
      throw unknownDatabase();
    if (!db.integer("SELECT 1 FROM users LIMIT 1"))
      makeSampleCatalogue(db, options_.demoPassword,
                          options_.catalogueStart > 0
                              ? options_.catalogueStart
                              : std::chrono::duration<double>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count(),
                          options_.catalogueSize);
    sweepLeftovers(db);
  }
  pool_ = std::make_unique<DatabasePool>(held, options_.databaseConnections);
  pictures_ = std::make_unique<Pictures>(*dataFolder_);
}

void DemoService::makeServer() {
  ConnectionLimits limits;
  limits.maxBodyBytes = maxBodyBytes();
  limits.requestDeadline = options_.requestTimeout;
  limits.replyDeadline = options_.requestTimeout;
  limits.timeoutBody = jsonText(failure("The request took too long."));
  limits.idleTimeout = std::chrono::seconds(options_.keepAliveSeconds);
  limits.maxRequestsPerConnection = 1000;
  limits.workers = options_.workerThreads;
  server_ = std::make_unique<Server>(limits);
  server_->set_payload_max_length(maxBodyBytes());
  // Replies are written in pieces; without this each waits for the client's delayed ACK.
  server_->set_tcp_nodelay(true);
  // Told to the client in each reply's head; the connections themselves keep to `limits`.
  server_->set_keep_alive_max_count(limits.maxRequestsPerConnection);
  server_->set_keep_alive_timeout(options_.keepAliveSeconds);
  registerRoutes();
}

DemoService::~DemoService() {
  stop();
}

int DemoService::bind(const std::string& host, int port) {
  const int bound = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port)
                                                                       ? port
                                                                       : -1);
  if (bound > 0)
    server_->widenBacklog();
  if (bound > 0)
    baseURL_ = "http://" + (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" +
               std::to_string(bound);
  return bound;
}

void DemoService::run() {
  announce();
  server_->listen_after_bind();
}

void DemoService::start() {
  announce();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([this, finished] {
    server_->listen_after_bind();
    *finished = true;
  });
  // This version of the server library cannot wait for readiness itself; a server that stops
  // at once (it was never bound) must not keep the caller waiting.
  while (!server_->is_running() && !*finished)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void DemoService::stop() {
  if (server_)
    server_->stop();
  if (thread_.joinable())
    thread_.join();
  // Still under the folder's lock, and the address gone before the lock that says it is live.
  if (announced_) {
    dataFolder_->removeFile(kAddressFile);
    announced_ = false;
  }
  for (int* fd : {&addressFile_, &listening_}) {
    if (*fd >= 0)
      ::close(*fd);
    *fd = -1;
  }
}

void DemoService::announce() {
  // Bound, so the address is known, and clients that come before the server runs wait in the
  // socket's backlog.
  if (baseURL_.empty() || announced_)
    return;
  // An address a killed service left was removed as the folder was taken; from here until the
  // address is removed, the lock on the stamp says that the address file is this service's. Only
  // looks whether it is held take it too, each for a moment, so waiting for them is short.
  listening_ = dataFolder_->openRegular(PrivateFolder::kStampName);
  while (::flock(listening_, LOCK_EX) != 0) {
    if (errno != EINTR)
      throw std::runtime_error("could not lock " +
                               (dataFolder_->path() / PrivateFolder::kStampName).string() + ": " +
                               std::strerror(errno));
  }
  dataFolder_->store(kAddressFile, baseURL_ + "\n");
  announced_ = true;
  addressFile_ = dataFolder_->openRegular(kAddressFile);
}

int DemoService::openAddressFile() const {
  return addressFile_ >= 0 ? ::fcntl(addressFile_, F_DUPFD_CLOEXEC, 0) : -1;
}

void DemoService::keepFreedMemory() {
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

bool DemoService::isDataFolderName(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "demo.sqlite", "demo.sqlite-wal", "demo.sqlite-shm", "demo.sqlite-journal",
      "token",       "token.part",      "uploads",         "pictures",
      "service.log", kAddressFile,      "address.part"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

bool DemoService::isEarlierDataFolder(const PrivateFolder& folder) {
  // An SQLite file opens with this text; only the head is read to tell, however large the file.
  static constexpr std::string_view kHead("SQLite format 3\0", 16);
  const auto head = folder.read("demo.sqlite", 100);
  if (!head.bytes || head.bytes->size() < 100 || !head.bytes->starts_with(kHead))
    return false;
  // What a write-ahead log holds may change any table: a folder whose log holds anything is no
  // proof, however the file reads without it.
  const auto log = folder.read("demo.sqlite-wal", 1);
  // (Something other than a file under its name is refused by name once the folder is taken.)
  if (log.bytes && !log.bytes->empty())
    return false;
  // Many programs number their schema as the service does: the file is taken only when it holds
  // the service's own tables for the version it carries. Read as it stands, through the folder
  // held open, with nothing written beside it.
  try {
    Database db(folder.heldPath("demo.sqlite"), Database::Access::Inspect);
    return holdsServiceTables(db, static_cast<int>(db.integer("PRAGMA user_version").value_or(0)));
  } catch (const std::exception&) {
    return false;
  }
}

bool DemoService::isUploadsName(std::string_view name) {
  if (name.ends_with(".part"))
    name.remove_suffix(5);
  return isUploadName(name);
}

std::size_t DemoService::maxBodyBytes() const {
  // Room for the parts' heads and boundaries besides the file and the fields.
  constexpr std::size_t kFormFraming = 64 * 1024;
  return options_.maxUploadBytes + options_.maxJsonBytes + kFormFraming;
}

std::string DemoService::tooLargeText() const {
  constexpr std::size_t kMB = 1024 * 1024;
  const auto limit = options_.maxUploadBytes;
  const auto size = limit % kMB == 0 ? std::to_string(limit / kMB) + " MB"
                                     : std::to_string(limit) + " bytes";
  return "The file is larger than " + size + ", the most a post can carry.";
}

std::string DemoService::folderToken(const PrivateFolder& data) {
  constexpr char kTokenFile[] = "token";
  // Read as every other file of the folder is: a link is not followed and a FIFO not waited on.
  const auto kept = data.read(kTokenFile);
  if (kept.present && !kept.bytes) {
    throw std::runtime_error((data.path() / kTokenFile).string() +
                             " is not a regular file the service can read; move it away, or set "
                             "TAVLIN_DEMO_TOKEN");
  }
  if (kept.bytes) {
    auto token = kept.bytes->substr(0, kept.bytes->find('\n'));
    if (!token.empty())
      return token;
  }
  if (sodium_init() < 0)
    throw std::runtime_error("libsodium could not start");
  static constexpr char letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string token;
  for (int i = 0; i < 41; ++i)
    token += letters[randombytes_uniform(sizeof letters - 1)];
  data.store(kTokenFile, token + "\n");
  return token;
}

std::string DemoService::media(const std::string& stored) const {
  if (stored.empty() || stored.starts_with("http://") || stored.starts_with("https://"))
    return stored;
  return baseURL_ + "/" + stored;
}

std::string DemoService::storeUpload(const std::string& bytes, const std::string& extension) {
  unsigned char random[16];
  randombytes_buf(random, sizeof random);
  static constexpr char hex[] = "0123456789abcdef";
  std::string name;
  for (unsigned char byte : random) {
    name += hex[byte >> 4];
    name += hex[byte & 0xf];
  }
  name += "." + extension;
  uploads_->store(name, bytes);
  return "uploads/" + name;
}

void DemoService::removeUpload(const std::string& stored) {
  constexpr std::string_view prefix = "uploads/";
  if (!stored.starts_with(prefix))
    return;
  const auto name = stored.substr(prefix.size());
  if (!isUploadName(name))
    return;
  uploads_->removeFile(name);
}

void DemoService::sweepLeftovers(Database& db) {
  // Every text column of every table may name an upload; those named are kept.
  std::unordered_set<std::string> named;
  std::vector<std::pair<std::string, std::string>> columns;
  auto tables = db.query(
      "SELECT m.name, c.name FROM sqlite_master m JOIN pragma_table_info(m.name) c "
      "WHERE m.type = 'table' AND upper(c.type) = 'TEXT'");
  while (tables->step())
    columns.emplace_back(tables->text(0), tables->text(1));
  tables.reset();
  for (const auto& [table, column] : columns) {
    auto quoted = [](const std::string& name) {
      std::string out = "\"";
      for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
      return out + "\"";
    };
    // The names are the schema's own, quoted as identifiers.
    auto rows = db.query("SELECT " + quoted(column) + " FROM " + quoted(table) + " WHERE " +
                         quoted(column) + " LIKE 'uploads/%'");
    while (rows->step())
      named.insert(rows->text(0).substr(8));
  }
  for (const auto& name : uploads_->names()) {
    if (name.ends_with(".part") || !named.contains(name))
      uploads_->removeFile(name);
  }
}

void DemoService::api(const std::string& path, Route route) {
  server_->Post(path, [this, route = std::move(route)](const httplib::Request& request,
                                                       httplib::Response& response) {
    try {
      // Checked once the body is read, so that the client, still sending, hears the answer.
      if (!tokenMatches(request.get_header_value(kTokenHeader), options_.token))
        throw BadRequest("The API token is missing or wrong.", kTokenHeader, 401);
      if (!request.is_multipart_form_data() && request.body.size() > options_.maxJsonBytes)
        throw BadRequest("The request is too large.", {}, 413);
      // A form's files keep the upload limit; its other fields together get a JSON body's.
      std::size_t fields = 0;
      for (const auto& [name, part] : request.files) {
        if (part.filename.empty())
          fields += name.size() + part.content.size();
      }
      if (fields > options_.maxJsonBytes)
        throw BadRequest("The request is too large.", {}, 413);
      // Named by its part, so that the app knows the file itself was refused and that sending
      // it again cannot succeed.
      for (const auto& [name, part] : request.files) {
        if (!part.filename.empty() && part.content.size() > options_.maxUploadBytes)
          throw BadRequest(tooLargeText(), name, 413);
      }
      Call call(request, signedInMember_);
      auto lease = pool_->lease();
      // The reply is read from one snapshot; a route that writes ends it at its first write.
      struct Reading {
        Database& db;
        ~Reading() { db.endReading(); }
      } reading{*lease};
      lease->beginReading();
      sendJson(response, 200, route(call, *lease));
    } catch (const KeyUsed& used) {
      auto body = failure(used.what(), used.field());
      body["stored"] = used.stored();
      sendJson(response, used.status(), body);
    } catch (const BadRequest& refused) {
      sendJson(response, refused.status(), failure(refused.what(), refused.field()));
    } catch (const std::exception& error) {
      std::cerr << "demo-service: " << request.path << ": " << error.what() << std::endl;
      sendJson(response, 500, failure("The service could not do that now."));
    }
  });
}

void DemoService::serveFile(const httplib::Request& request, httplib::Response& response) {
  const std::string folder = request.matches[1];
  const std::string name = request.matches[2];
  if (folder == "pictures") {
    // Only the one spelling of a name the catalogue hands out is drawn, so other spellings and
    // made-up names leave nothing behind.
    if (const auto picture = Pictures::readName(name)) {
      auto bytes = pictures_->stored(*picture).bytes;
      if (!bytes) {
        if (const auto subject = describePicture(*picture))
          bytes = pictures_->bytes(*picture, *subject);
      }
      if (bytes) {
        response.set_content(std::move(*bytes), Pictures::contentType(*picture));
        return;
      }
    }
  } else if (isUploadName(name)) {
    // The name is the service's own pattern, so it cannot leave the uploads folder.
    if (auto kept = uploads_->read(name); kept.bytes) {
      response.set_content(std::move(*kept.bytes),
                           name.ends_with(".mp4") ? "video/mp4" : "image/jpeg");
      return;
    }
  }
  sendJson(response, 404, failure("No such file."));
}

void DemoService::registerRoutes() {
  server_->set_pre_routing_handler([this](const httplib::Request& request,
                                          httplib::Response& response) {
    // A body announced as larger than any request may be is refused before it is read, and the
    // connection closes so the unread body goes nowhere. Smaller JSON bodies over their own
    // limit are read and then refused, so the client surely hears the answer.
    // A length that is not a number is a malformed request, not a large one.
    const auto announced = announcedLength(request);
    if (!announced) {
      sendJson(response, 400, failure("The request could not be read."));
      response.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (*announced > maxBodyBytes()) {
      // A form this large holds a file larger than an upload may be: "upload" names it, as the
      // part is not read.
      sendJson(response, 413, request.is_multipart_form_data()
                                  ? failure(tooLargeText(), "upload")
                                  : failure("The request is too large."));
      response.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty())
      return;
    const char* message = response.status == 413   ? "The request is too large."
                          : response.status == 404 ? "No such endpoint."
                          : response.status == 405 ? "Use POST."
                                                   : "The request could not be read.";
    sendJson(response, response.status, failure(message));
  });
  server_->Get(R"(/(pictures|uploads)/([^/]+))",
               [this](const httplib::Request& request, httplib::Response& response) {
                 serveFile(request, response);
               });

  accountRoutes();
  catalogueRoutes();
  communityRoutes();
  postRoutes();
  lookbookRoutes();
  shopRoutes();
  appRoutes();
}

}  // namespace demo
