/*
 * Hands out the source's records by one of two routes, which Open() settles: the file's lines
 * directly, or the output of a preprocessor that can pull in COPY members. Whether `pre_` is set
 * picks the route in each later read, so Open() has to come first. On the preprocessor route this
 * object also receives the COPY problems.
 */
#include "translator/source_records.h"

#include <algorithm>

#include "platform/field.h"
#include "translator/messages.h"

namespace kel {

bool IsRealWorldEntry(std::string_view line) {
  // The key is compared from the second character on, so the first may be anything; the size test
  // also keeps substr(1) from throwing on an empty line.
  return line.size() > 1 && TrimRight(line.substr(1, 30)) == kRealWorldKey;
}

OpenStatus SourceRecords::Open(const std::string& name, bool real_world,
                               const SourceOptions& options) {
  if (!real_world) return fixed_.Open(name);
  OpenStatus status = physical_.Open(name);
  if (status != OpenStatus::kOk) return status;
  // Needs the opened source's path, so it comes after the status check; a failed open builds no
  // preprocessor.
  library_ = std::make_unique<NotingLibrary>(CopyFolders(physical_.path(), options.copy_folders),
                                             &members_read_);
  pre_ = std::make_unique<Preprocessor>(physical_, options, *library_, *this);
  return status;
}

std::unique_ptr<PhysicalLines> SourceRecords::NotingLibrary::Open(std::string_view name,
                                                                  std::string_view library,
                                                                  std::string* path) {
  std::unique_ptr<PhysicalLines> member = folders_.Open(name, library, path);
  // A member copied twice is listed once, and one that is not found is not listed.
  if (member != nullptr && std::find(read_->begin(), read_->end(), *path) == read_->end()) {
    read_->push_back(*path);
  }
  return member;
}

bool SourceRecords::Read(std::string* record) {
  if (pre_) return pre_->Next(record);
  if (!fixed_.Read(record)) return false;
  // The hint only goes to the console; the read still succeeds.
  if (std::string_view hint = hint_.Check(*record); !hint.empty()) console_.WriteLine(hint);
  return true;
}

bool SourceRecords::ReadView(std::string_view* record, std::string* buffer) {
  if (pre_) return pre_->Next(record);
  if (!fixed_.ReadView(record, buffer)) return false;
  if (std::string_view hint = hint_.Check(*record); !hint.empty()) console_.WriteLine(hint);
  return true;
}

void SourceRecords::Problem(CopyProblem problem, std::string_view name, int64_t line) {
  switch (problem) {
    case CopyProblem::kMissing:
      console_.WriteLine(MessageLine(MessageCode::kCopyMemberMissing, line) + " " +
                         std::string(name));
      return;
    case CopyProblem::kCycle:
      console_.WriteLine(MessageLine(MessageCode::kCopyMemberCycle, line) + " " +
                         std::string(name));
      return;
    case CopyProblem::kTooDeep:
      console_.WriteLine(MessageLine(MessageCode::kCopyTooDeep, line) + " " + std::string(name));
      return;
    case CopyProblem::kUnended:
      console_.WriteLine(MessageLine(MessageCode::kCopyUnended, line));
      return;
  }
}

}  // namespace kel
