#include "src/model/Factory.hpp"

#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/NotificationNames.hpp"

namespace tavlin {

template <class Record>
std::size_t Factory::IndexedList<Record>::find(const std::string& id) const {
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto it = positions.find(id);
    if (it == positions.end())
      return std::string::npos;
    if (it->second < records.size() && records[it->second]->id == id)
      return it->second;
    reindex();  // a record's id was changed in place, or the list was cut
  }
  return std::string::npos;
}

template <class Record>
void Factory::IndexedList<Record>::reindex() const {
  positions.clear();
  for (std::size_t i = 0; i < records.size(); ++i)
    positions.emplace(records[i]->id, i);
}

template <class Record>
bool Factory::IndexedList<Record>::append(std::shared_ptr<Record> record) {
  if (!record)
    return false;
  // One hash lookup per record: this is the merge's inner loop.
  auto [it, inserted] = positions.try_emplace(record->id, records.size());
  if (!inserted) {
    if (it->second < records.size() && records[it->second]->id == record->id)
      return false;
    reindex();  // the entry was out of step; ask again on a fresh index
    if (find(record->id) != std::string::npos)
      return false;
    positions.emplace(record->id, records.size());
  }
  records.push_back(std::move(record));
  return true;
}

template <class Record>
void Factory::IndexedList<Record>::addOrReplace(std::shared_ptr<Record> record) {
  if (!record)
    return;
  auto position = find(record->id);
  if (position == std::string::npos) {
    append(std::move(record));
  } else {
    records[position] = std::move(record);
  }
}

template <class Record>
void Factory::IndexedList<Record>::keepFirst(std::size_t count) {
  if (count >= records.size())
    return;
  records.resize(count);
  reindex();
}

Factory& Factory::shared() {
  // Never released: records in it may outlive every screen, up to the end of the process.
  static Factory* const instance = new Factory();
  static const bool registered = kit::registerReset([] { instance->reset(); });
  (void)registered;
  return *instance;
}

void Factory::reset() {
  forgetPeople();
  menCategory.reset();
  womenCategory.reset();
}

void Factory::forgetPeople() {
  designers_ = {};
  womenDesigners_ = {};
  menDesigners_ = {};
  users_ = {};
  allDesignersAreFetched = false;
}

void Factory::trimForMemoryWarning() {
  if (designers_.records.size() >= 10)
    designers_.keepFirst(designers_.records.size() / 2);
  if (users_.records.size() >= 10)
    users_.keepFirst(users_.records.size() / 2);
}

namespace {

void finishDesignerLoad(std::string_view label, const char* notificationName) {
  kelbrin::Log::log("Did finish loading designer", kelbrin::Log::Level::trace, label);
  kit::NotificationCenter::defaultCenter().post(notificationName);
}

}  // namespace

void Factory::allDesignersDidLoad(const std::vector<std::shared_ptr<Designer>>& loaded) {
  for (const auto& designer : loaded)
    designers_.append(designer);
  finishDesignerLoad("fetchAllDesigners()", NotificationName::designerListDidFinishLoading);
}

void Factory::womenDesignersDidLoad(const std::vector<std::shared_ptr<Designer>>& loaded) {
  for (const auto& designer : loaded)
    womenDesigners_.append(designer);
  finishDesignerLoad("fetchWomenDesigners()", NotificationName::womenDesignerListDidFinishLoading);
}

void Factory::menDesignersDidLoad(const std::vector<std::shared_ptr<Designer>>& loaded) {
  for (const auto& designer : loaded)
    menDesigners_.append(designer);
  finishDesignerLoad("fetchMenDesigners()", NotificationName::menDesignerListDidFinishLoading);
}

void Factory::usersDidLoad(const std::vector<std::shared_ptr<User>>& loaded) {
  for (const auto& user : loaded)
    users_.append(user);
}

void Factory::womenCategoryDidLoad(std::shared_ptr<GenderItemCategory> category) {
  womenCategory = std::move(category);
}

void Factory::menCategoryDidLoad(std::shared_ptr<GenderItemCategory> category) {
  menCategory = std::move(category);
}

void Factory::add(std::shared_ptr<Designer> designer) {
  designers_.append(std::move(designer));
}

void Factory::add(std::shared_ptr<User> user) {
  users_.append(std::move(user));
}

void Factory::addOrReplace(std::shared_ptr<Designer> designer) {
  designers_.addOrReplace(std::move(designer));
}

void Factory::addOrReplace(std::shared_ptr<User> user) {
  users_.addOrReplace(std::move(user));
}

std::shared_ptr<User> Factory::userWithID(std::string_view id) const {
  if (currentUser && currentUser->id == id)
    return currentUser;
  auto position = users_.find(std::string(id));
  return position == std::string::npos ? nullptr : users_.records[position];
}

std::shared_ptr<User> Factory::userWithUsername(std::string_view username) const {
  if (currentUser && currentUser->username == username)
    return currentUser;
  for (const auto& user : users_.records) {
    if (user->username == username)
      return user;
  }
  return nullptr;
}

}  // namespace tavlin
