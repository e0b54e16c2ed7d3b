// The names of one chart: every section, paragraph and target name stored once and known by a
// small number, so the chart's tables compare and index numbers instead of texts.
// Takes names as read (already without trailing spaces); hands back ids and views. Tests:
// chart_model_test.cc.
#ifndef KEL_CHART_CHART_NAMES_H_
#define KEL_CHART_CHART_NAMES_H_

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kel {

using NameId = int32_t;
inline constexpr NameId kNoName = -1;

class ChartNames {
 public:
  ChartNames();
  ChartNames(const ChartNames&) = delete;
  ChartNames& operator=(const ChartNames&) = delete;

  // The id of `name`, given the next free one the first time it is seen. Ids never change and
  // views of names stay valid for the life of the table.
  NameId Intern(std::string_view name);
  // The id of `name`, or kNoName when it was never interned.
  NameId Find(std::string_view name) const;
  std::string_view name(NameId id) const { return names_[id]; }
  int32_t size() const { return static_cast<int32_t>(names_.size()); }

 private:
  size_t Slot(std::string_view name) const;
  void Rehash();

  // Names by id, pointing into chunks_, which never move; slots_ is an open-addressing hash
  // table of ids (-1 for a free slot) at most half full.
  std::vector<std::string_view> names_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  size_t chunk_used_ = 0;
  std::vector<NameId> slots_;
};

}  // namespace kel

#endif  // KEL_CHART_CHART_NAMES_H_
