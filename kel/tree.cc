#include "kel/tree.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

namespace kel {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool HasExtension(const fs::path& p, const std::vector<std::string>& extensions) {
  std::string ext = Lower(p.extension().string());
  return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

// The absolute, normalised form of `p` with links resolved where it exists; `*resolved` tells
// whether that worked out (else the form is only absolute and normalised).
fs::path Canonical(const fs::path& p, bool* resolved = nullptr) {
  std::error_code ec;
  fs::path c = fs::weakly_canonical(fs::absolute(p, ec), ec);
  if (resolved != nullptr) *resolved = !ec;
  if (ec) return fs::absolute(p).lexically_normal();
  return c;
}

fs::path CommonAncestor(const fs::path& a, const fs::path& b) {
  fs::path out;
  auto i = a.begin();
  auto j = b.begin();
  for (; i != a.end() && j != b.end() && *i == *j; ++i, ++j) out /= *i;
  return out;
}

bool IsInside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto j = outer.begin(); j != outer.end(); ++j, ++i) {
    if (j->empty()) continue;  // a trailing separator
    if (i == inner.end() || *i != *j) return false;
  }
  return true;
}

}  // namespace

SourceTree FindSources(const std::vector<std::string>& paths, const std::string& out_dir,
                       const std::vector<std::string>& extensions,
                       const std::vector<std::string>& copy_dirs) {
  SourceTree tree;
  const fs::path out = Canonical(out_dir);
  // Each source as found, and its canonical form where the search knows it already (empty when
  // it is to be worked out).
  std::vector<std::pair<fs::path, fs::path>> found;
  std::set<fs::path> searched;  // the folders named as PATHs
  std::optional<fs::path> root;
  auto widen = [&root](const fs::path& folder) {
    root = root ? CommonAncestor(*root, folder) : folder;
  };
  for (const std::string& given : paths) {
    std::error_code ec;
    fs::file_status st = fs::status(given, ec);
    if (ec || !fs::exists(st)) {
      tree.error = "no such file or folder: " + given;
      return tree;
    }
    bool resolved = false;
    fs::path p = Canonical(given, &resolved);
    if (!fs::is_directory(st)) {
      found.emplace_back(p, resolved ? p : fs::path());
      widen(p.parent_path());
      continue;
    }
    searched.insert(p);
    widen(p);
    if (IsInside(p, out)) continue;  // the whole folder is the output folder or inside it
    fs::recursive_directory_iterator it(p, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const fs::directory_entry& e = *it;
      std::error_code ec2;
      if (e.is_directory(ec2)) {
        // The output folder of this run or of another one holds results, not sources.
        if (fs::exists(e.path() / kStateFileName, ec2)) {
          it.disable_recursion_pending();
        } else if (Canonical(e.path()) == out) {
          // An output folder that a run has not made yet and that holds sources is a source
          // folder: results written there would mix with the sources.
          for (const fs::directory_entry& f : fs::directory_iterator(e.path(), ec2)) {
            if (HasExtension(f.path(), extensions)) {
              tree.error = "the output folder " + out_dir +
                           " holds sources or copybooks: choose another one with -o";
              return tree;
            }
          }
          it.disable_recursion_pending();
        }
        continue;
      }
      if (!HasExtension(e.path(), extensions)) continue;
      // Links are followed to files (a link to a source is a source), never to folders.
      if (!e.is_regular_file(ec2) && !e.is_symlink(ec2)) continue;
      // The search starts from a canonical folder and follows no link to a folder, so a file
      // that is not a link is named canonically as found; only a link is resolved.
      fs::path path = e.path().lexically_normal();
      const bool link = e.is_symlink(ec2);
      found.emplace_back(path, link || !resolved ? fs::path() : path);
    }
  }
  if (!root) root = fs::current_path();

  std::set<fs::path> source_folders;
  std::set<fs::path> seen;
  for (const auto& [p, known] : found) {
    fs::path c = known.empty() ? Canonical(p) : known;
    if (!seen.insert(c).second) continue;  // named twice
    source_folders.insert(c.parent_path());
    SourceFile s;
    s.path = p.string();
    s.rel = p.lexically_relative(*root).generic_string();
    if (s.rel.empty() || s.rel.rfind("..", 0) == 0) s.rel = p.filename().string();
    tree.sources.push_back(std::move(s));
  }
  std::vector<fs::path> refused(source_folders.begin(), source_folders.end());
  refused.insert(refused.end(), searched.begin(), searched.end());
  for (const std::string& d : copy_dirs) refused.push_back(Canonical(d));
  for (const fs::path& f : refused) {
    if (f == out) {
      tree.error = "the output folder " + out_dir +
                   " holds sources or copybooks: choose another one with -o";
      return tree;
    }
  }
  std::sort(tree.sources.begin(), tree.sources.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.rel < b.rel; });
  tree.root = root->string();
  return tree;
}

}  // namespace kel
