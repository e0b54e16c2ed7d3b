// The sources of a run: every PATH given, folders searched with their subfolders for the source
// extensions; each source with the path its results take under the output folder (the source
// tree mirrored from the folder the PATHs share). The output folder is never searched, and is
// refused when it is a source or copybook folder. Tested by tree_test.cc.
#ifndef KEL_KEL_TREE_H_
#define KEL_KEL_TREE_H_

#include <string>
#include <vector>

namespace kel {

struct SourceFile {
  std::string path;  // to open
  std::string rel;   // under the output folder and in the site, '/'-separated
};

struct SourceTree {
  std::vector<SourceFile> sources;  // sorted by rel
  std::string root;                 // the folder rel is relative to (absolute)
  std::string error;                // a PATH that does not exist, or the output folder refused
};

// The name of the run's state file in the output folder; a folder holding one is never searched.
inline constexpr const char* kStateFileName = ".kel-state.json";

SourceTree FindSources(const std::vector<std::string>& paths, const std::string& out_dir,
                       const std::vector<std::string>& extensions,
                       const std::vector<std::string>& copy_dirs);

}  // namespace kel

#endif  // KEL_KEL_TREE_H_
