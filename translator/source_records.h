// The records kelpra reads from its source: the file's lines as 80-column records (with a hint
// when the source is written for real-world mode), or in real-world mode the records of the
// preprocessor (formats, COPY members, letter case). Takes the source's name and the mode;
// hands records to the line reader; reports COPY problems as numbered warnings.
// Tested by the kelpra end-to-end cases (kelpra-real-world-*).
#ifndef KEL_TRANSLATOR_SOURCE_RECORDS_H_
#define KEL_TRANSLATOR_SOURCE_RECORDS_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "source/preprocessor.h"
#include "translator/reader.h"

namespace kel {

// The entry of a keyword table that switches real-world mode on: a table line with this key.
inline constexpr std::string_view kRealWorldKey = ">>REAL-WORLD";
// True when `line` (a line of a keyword table) is that entry.
bool IsRealWorldEntry(std::string_view line);

class SourceRecords final : public RecordSource, public CopyEvents {
 public:
  explicit SourceRecords(Console& console) : console_(console) {}
  SourceRecords(const SourceRecords&) = delete;
  SourceRecords& operator=(const SourceRecords&) = delete;

  // Opens the source (the letter-case fallback of TextReader included); returns the status.
  // In real-world mode members are looked for in the source's folder, then in
  // `options.copy_folders`, then in the folders of COBCPY.
  OpenStatus Open(const std::string& name, bool real_world, const SourceOptions& options);
  bool Read(std::string* record) override;
  bool ReadView(std::string_view* record, std::string* buffer) override;
  int64_t line_number() const override { return pre_ ? pre_->main_line() : -1; }
  // Once the source is open.
  const int64_t* line_number_at() const override {
    return pre_ ? pre_->main_line_at() : &kUnnumbered;
  }
  // Once the source is open: in real-world mode ReadView() gives its records as they are.
  Preprocessor* preprocessor() override { return pre_.get(); }
  // True when a read failed for a reason other than the end of the file.
  bool failed() const { return pre_ ? physical_.failed() : fixed_.failed(); }

  // COPY problems: numbered warnings naming the member and the main source's line.
  void Problem(CopyProblem problem, std::string_view name, int64_t line) override;
  // The paths of the COPY members read so far, each once, in the order first read: what the
  // records depend on besides the source.
  const std::vector<std::string>& members_read() const { return members_read_; }

 private:
  Console& console_;
  FileRecordSource fixed_;
  RealWorldHint hint_;
  FilePhysicalLines physical_;
  // Notes the path of every member the folders give.
  class NotingLibrary final : public MemberLibrary {
   public:
    NotingLibrary(std::vector<std::string> folders, std::vector<std::string>* read)
        : folders_(std::move(folders)), read_(read) {}
    std::unique_ptr<PhysicalLines> Open(std::string_view name, std::string_view library,
                                        std::string* path) override;

   private:
    FolderMemberLibrary folders_;
    std::vector<std::string>* read_;
  };
  std::vector<std::string> members_read_;
  std::unique_ptr<NotingLibrary> library_;
  std::unique_ptr<Preprocessor> pre_;
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_SOURCE_RECORDS_H_
