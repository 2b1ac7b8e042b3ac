#pragma once
// The local demo service: every endpoint the app calls, answered from one SQLite file in a data
// folder, with a sample catalogue made at first start and pictures drawn by the service itself.
// The service program (main.cpp), the tests and the benchmark create one, bind it to a loopback
// port and start it on a thread of its own.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <semaphore>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "tools/demo-service/Call.hpp"
#include "tools/demo-service/Connections.hpp"
#include "tools/demo-service/Database.hpp"
#include "tools/demo-service/Files.hpp"
#include "tools/demo-service/Pictures.hpp"

namespace demo {

// Requests run at once by default: one for each core of the machine (two at least). More workers
// than cores only take turns on them, and every request's time grows with the turns it waits.
int machineWorkers();

struct ServiceOptions {
  // Where the service keeps its database, uploads and pictures (PrivateFolder says which folder
  // a path names, and which folders are taken).
  std::filesystem::path dataFolder;
  // Deletes the database, the uploads and the drawn pictures first, so that the sample catalogue
  // is made anew.
  bool reset = false;
  // The API token every request must carry in the `GlobalToken` header; when empty, the one kept
  // in the data folder (folderToken()).
  std::string token;
  // The password of the sample account "demo", hashed when the catalogue is first made.
  std::string demoPassword;
  // When the sample catalogue's dates count from, in seconds since 1970; 0 is the moment the
  // catalogue is made, at first start.
  double catalogueStart = 0;
  // How many times over the sample catalogue's items and posts are made (with their pictures'
  // records, tags, comments, likes and votes): the benchmark measures requests on catalogues 16
  // and 64 times the size.
  int catalogueSize = 1;
  // Limits on what a request may send: a JSON body, or a form's text fields together, up to
  // maxJsonBytes; each file of a form (a photo, a video) up to maxUploadBytes, the most the app
  // sends (PostService::kMaxVideoBytes). A form's body may hold its file and its fields besides.
  std::size_t maxJsonBytes = 256 * 1024;
  std::size_t maxUploadBytes = 32 * 1024 * 1024;
  // One for each worker, so that no request waits for a connection.
  int databaseConnections = machineWorkers();
  // Requests run at once. A connection holds a worker only while its request, received whole,
  // runs: sending it slowly or keeping the connection idle holds none.
  int workerThreads = machineWorkers();
  // How long an idle kept-alive connection stays open: longer than the app reuses one (idle
  // under 2 s), so that no request of the app arrives just as its connection is being closed.
  int keepAliveSeconds = 3;
  // The head and body of one request must come within this time of its first byte, and its reply
  // be taken within it; a connection that takes longer is closed (after a "408 Request Timeout"
  // when it was the request that was late).
  std::chrono::milliseconds requestTimeout{15000};
  // Called once the data folder is locked, before anything in it is read: the tests hold a start
  // there to show what a second one does meanwhile.
  std::function<void()> folderLocked;
};

class DemoService {
 public:
  // Opens (or makes) the data folder, its database and, when empty, the sample catalogue.
  // Throws std::runtime_error with a readable message when that cannot be done.
  explicit DemoService(ServiceOptions options);
  ~DemoService();
  DemoService(const DemoService&) = delete;
  DemoService& operator=(const DemoService&) = delete;

  // Binds `host`:`port` (0 picks a free port); returns the port, or -1 when it cannot bind.
  int bind(const std::string& host, int port);
  // Serves on the calling thread until stop().
  void run();
  // Serves on a thread of its own.
  void start();
  void stop();

  // The file of the data folder that says where the running service listens: its base address
  // and a line end, written once it is bound (start(), run()) and removed as it stops, under the
  // folder's lock all along. scripts/run opens a second window against it. While the address is
  // there the service holds its stamp (PrivateFolder::kStampName) locked, exclusively: an address
  // seen while nobody holds that lock is one a killed service left, and names nothing to join.
  static constexpr char kAddressFile[] = "address";

  // A descriptor of the address file this service wrote, the caller's to close; -1 when it has
  // written none. Each window scripts/run opens holds a shared lock on that file while it is
  // open, so one who takes it exclusively knows that no window uses the service any more, and
  // keeps any from joining it from then on.
  int openAddressFile() const;

  // "http://host:port", the prefix of every address in the replies.
  const std::string& baseURL() const { return baseURL_; }
  const std::filesystem::path& databaseFile() const { return databaseFile_; }
  // The data folder, as opened and checked at start.
  const PrivateFolder& dataFolder() const { return *dataFolder_; }
  // What the service found at start and left alone, in one line for the person who started it
  // (links, FIFOs or folders in its uploads or pictures folders); empty when there was nothing.
  const std::string& startNote() const { return startNote_; }

  // Whether `name` is one the service gives an entry of its data folder (its database and the
  // database's journals, the token, the uploads and pictures folders, and its log). A data
  // folder that holds anything else is refused (PrivateFolder).
  static bool isDataFolderName(std::string_view name);
  // Whether an unstamped data folder is one that an earlier version of the service made, before
  // it stamped its folders: it holds the service's database, of a schema version the service
  // knows, holding the service's own tables of that version (opened only to read, through the
  // folder held open, with nothing written beside it), and no write-ahead log beside it holds
  // anything, as what one holds may change any table.
  static bool isEarlierDataFolder(const PrivateFolder& folder);
  // Whether `name` is one the service gives an entry of its uploads folder: an upload's, or one
  // being written.
  static bool isUploadsName(std::string_view name);
  // The API token kept in the data folder's "token" file, made with a random token when there is
  // no such file or it is empty. Throws std::runtime_error, naming the file, when something other
  // than a regular file holds the name (a link, a FIFO, a folder): it is a person's, not to be
  // read through, waited on or replaced.
  static std::string folderToken(const PrivateFolder& data);
  // For a program whose main job is the service (its own main, the benchmark): the memory a
  // request freed is kept for the next one. By default each worker's freed heap top goes back
  // to the system after nearly every reply, and every such return stalls all the process's
  // threads at once, which under a few concurrent clients costs more than the queries.
  static void keepFreedMemory();

  // What the picture of that name shows, read from the records that hand the name out; none for
  // a picture no record shows, which is then never drawn (PictureSubjects.cpp).
  std::optional<PictureSubject> describePicture(const PictureName& name);

  using Route = std::function<Json(Call&, Database&)>;

 private:
  // The subfolders found in the data folder at start, checked and not yet changed; none when
  // missing.
  struct FoundFolders {
    std::unique_ptr<PrivateFolder> uploads;
    std::unique_ptr<PrivateFolder> pictures;
  };
  // The start, step by step. Nothing is changed before every check has passed.
  void startLibraries();
  // Opens the data folder and the folders in it and checks each, and the database in a folder
  // already the service's, changing nothing; throws, naming the path, for what is not the
  // service's.
  FoundFolders checkFolders();
  // A database the service would not take (another program's, or a schema it does not know) is
  // refused before anything changes, unless --reset deletes it. It is read with what its
  // write-ahead log holds, with nothing written, made or deleted in the folder.
  void requireKnownDatabase() const;
  std::runtime_error unknownDatabase() const;
  // Stamps the data folder, makes the folders still missing, resets when asked, keeps them all
  // private and reads (or makes) the token.
  void takeFolders(FoundFolders found);
  // The one line telling what the service found in its folders and leaves alone: empty when none.
  static std::string leftAloneNote(const PrivateFolder& uploads, const PrivateFolder& pictures);
  // Opens the database through the data folder held open, brings its schema up to date, makes
  // the sample catalogue in a new one and sweeps what a stopped service left half done.
  void openDatabase();
  void makeServer();
  // Writes where the service listens into its data folder (kAddressFile).
  void announce();

  void registerRoutes();
  void api(const std::string& path, Route route);
  void serveFile(const httplib::Request& request, httplib::Response& response);
  // The largest body a request may send: a form with a file as large as an upload may be, and
  // its text fields.
  std::size_t maxBodyBytes() const;
  // Why a file or a form was refused as too large, naming the limit.
  std::string tooLargeText() const;

  // Route groups, one file each.
  void accountRoutes();
  void catalogueRoutes();
  void communityRoutes();
  void postRoutes();
  void lookbookRoutes();
  void shopRoutes();
  void appRoutes();

  // The address of a stored picture or upload ("pictures/item-3-0.jpg"), empty stays empty.
  std::string media(const std::string& stored) const;
  // Stores an uploaded file under a name the service chooses; returns "uploads/<name>".
  std::string storeUpload(const std::string& bytes, const std::string& extension);
  // Removes what storeUpload() stored ("uploads/<name>"); anything else is left alone.
  void removeUpload(const std::string& stored);
  // Removes what a stopped service left half done: uploads no record names (stored, then the
  // service stopped before their post was) and files still being written.
  void sweepLeftovers(Database& db);

  friend class Records;

  ServiceOptions options_;
  std::filesystem::path databaseFile_;
  // Held open from the start, so that every upload is reached in the folder that was checked.
  std::unique_ptr<PrivateFolder> dataFolder_;
  std::unique_ptr<PrivateFolder> uploads_;
  std::string startNote_;
  std::unique_ptr<DatabasePool> pool_;
  std::unique_ptr<Pictures> pictures_;
  std::unique_ptr<Server> server_;
  std::string baseURL_;
  // The address file was written, and is removed at the stop.
  bool announced_ = false;
  // While announced: the stamp, locked exclusively, and the address file written.
  int listening_ = -1;
  int addressFile_ = -1;
  std::thread thread_;
  // Who the app is signed in as, for the lists that name only whose posts they show.
  SignedInMember signedInMember_{0};
  // Password hashes take much memory each; a few at a time keeps a burst of sign-ins bounded.
  std::counting_semaphore<4> hashing_{4};
};

}  // namespace demo
