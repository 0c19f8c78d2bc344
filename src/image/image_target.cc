/*
 * Looks through the FAT volumes of a disk image for VQ.EXE and gives its bytes to a target as a
 * byte source. locate drives the search: find opens the disk, gathers the volumes and lists the
 * candidates, take settles on one when several are left, and open follows its cluster chain to
 * make the source handed over. paths_ and chosen_ run in step, so an index into one picks the same
 * entry in the other. kind_of stands apart and only classifies a file by its content and name.
 */
#include "image/image_target.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "core/dos_program.h"
#include "image/compared_name.h"
#include "image/shift_jis.h"
#include "platform/text.h"

namespace {

// The volume number that leads `wanted` ("2:/..."), taken off it; 0 where
// it names none.
std::size_t take_volume_number(std::string& wanted) {
  std::size_t colon = wanted.find(':');
  // At most three digits may lead the colon: "12:/A" gives 12 and leaves "/A". With more digits,
  // or anything but digits, `wanted` stays whole and is read as a path.
  if (colon == std::string::npos || colon == 0 || colon > 3) return 0;
  std::size_t number = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    if (wanted[i] < '0' || wanted[i] > '9') return 0;
    number = number * 10 + static_cast<std::size_t>(wanted[i] - '0');
  }
  wanted.erase(0, colon + 1);
  return number;
}

// The names of `path`, typed in `names`, between its '/' and '\' (which
// in Shift_JIS may be a character's second byte), in the forms they are
// compared in.
std::vector<wanted_name> wanted_names(const std::string& path,
                                      text_encoding names) {
  std::vector<wanted_name> out;
  std::string name;
  // The step past the end stands in for a closing '/', so the last name is stored by the same
  // branch as the others. Empty names are dropped: "/GAME//VQ.EXE" gives two names.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    const char c = i < path.size() ? path[i] : '/';
    if (c == '/' || c == '\\') {
      if (!name.empty())
        out.push_back({compared_name(to_shift_jis(name, names)),
                       compared_long_name(to_unicode(name, names))});
      name.clear();
      continue;
    }
    name += c;
    // A lead byte takes the next byte with it, since a second byte of 0x5C would otherwise split
    // the name as '\'.
    if (names == text_encoding::shift_jis &&
        is_shift_jis_lead(static_cast<unsigned char>(c)) && i + 1 < path.size())
      name += path[++i];
  }
  return out;
}

// `name` as shown in `names`: its long name where it has one.
std::string shown(const fat_name& name, text_encoding names) {
  return name.long_name.empty() ? from_shift_jis(name.short_name, names)
                                : from_unicode(name.long_name, names);
}

}  // namespace

image_search image_target::find(const std::string& wanted,
                                text_encoding names) {
  paths_.clear();
  chosen_.clear();
  damaged_folder_.clear();
  switch (disk_.open(image_, size_)) {
    case disk_container::found::unknown:
      return image_search::not_an_image;
    case disk_container::found::cut_short:
      return image_search::cut_short;
    case disk_container::found::differencing:
      return image_search::differencing;
    case disk_container::found::damaged:
      return image_search::damaged;
    case disk_container::found::disk:
      break;
  }
  std::vector<fat_volume> volumes;
  for (std::int64_t at : disk_.volume_offsets()) {
    auto volume = read_fat_volume(disk_.bytes(), disk_.size(), at);
    if (!volume && disk_.floppy_size())
      volume = standard_floppy_volume(disk_.bytes(), disk_.floppy_size(),
                                      disk_.size(), at);
    // An offset that yields no volume is skipped, so the numbers in paths count the volumes read,
    // not the disk's offsets.
    if (volume) volumes.push_back(*volume);
  }
  if (volumes.empty()) return image_search::no_volume;

  // A path in volume `number`, from 1.
  const auto path_of = [&](std::size_t number,
                           const std::vector<fat_name>& path) {
    // With two volumes, GAME and VQ.EXE in the second give "2:/GAME/VQ.EXE"; on a disk of one
    // volume they give "/GAME/VQ.EXE".
    std::string out = volumes.size() > 1 ? std::to_string(number) + ":/" : "/";
    for (std::size_t i = 0; i < path.size(); ++i)
      out += (i ? "/" : "") + shown(path[i], names);
    return out;
  };
  std::string path = wanted;
  const std::size_t wanted_volume = take_volume_number(path);
  const std::vector<wanted_name> along = wanted_names(path, names);
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    const std::size_t number = i + 1;
    if (wanted_volume != 0 && wanted_volume != number) continue;
    fat_search s =
        wanted.empty()
            ? find_files(disk_.bytes(), volumes[i], target_name)
            : find_files_at(disk_.bytes(), volumes[i], along, target_name);
    // Candidates from earlier volumes are dropped too, so paths() is empty after this result and
    // take has nothing to pick.
    if (s.damaged) {
      damaged_folder_ = path_of(number, *s.damaged);
      paths_.clear();
      chosen_.clear();
      return image_search::damaged_folder;
    }
    // Another VQ.EXE could lie in the folders left unread.
    if (s.too_deep) {
      paths_.clear();
      chosen_.clear();
      return image_search::too_deep;
    }
    for (fat_file& f : s.found) {
      paths_.push_back(path_of(number, f.path));
      chosen_.push_back({volumes[i], std::move(f)});
    }
  }
  if (chosen_.empty())
    return wanted.empty() ? image_search::none : image_search::not_found;
  if (chosen_.size() > 1) return image_search::several;
  return open(chosen_.front());
}

image_search image_target::take(std::size_t i) {
  if (i >= chosen_.size()) return image_search::not_found;
  // Both entries are copied out first, because assign replaces the vectors' contents and may not
  // be given a reference into them. Afterwards only index 0 is left to take.
  const candidate c = chosen_[i];
  const std::string path = paths_[i];
  chosen_.assign(1, c);
  paths_.assign(1, path);
  return open(c);
}

image_search image_target::open(const candidate& c) {
  auto chain = file_chain(disk_.bytes(), c.volume, c.file);
  if (!chain) return image_search::damaged;
  // The source reads through disk_'s bytes, so it is good only while this object lives and the
  // image stays open. bytes() dereferences file_, which is filled here, hence its need for `found`
  // first.
  file_.emplace(disk_.bytes(), c.volume, std::move(*chain), c.file.size);
  return image_search::found;
}

namespace {

// The message for a search that found no VQ.EXE to use.
message failure_of(image_search s) {
  switch (s) {
    case image_search::not_an_image:
      return message::unknown_image;
    case image_search::cut_short:
      return message::image_cut_short;
    case image_search::differencing:
      return message::differencing_vhd;
    case image_search::no_volume:
      return message::no_volume;
    case image_search::damaged:
      return message::damaged_volume;
    case image_search::damaged_folder:
      return message::damaged_folder;
    case image_search::too_deep:
      return message::folders_too_deep;
    case image_search::none:
      return message::no_target;
    case image_search::several:
      return message::several_targets;
    case image_search::not_found:
    case image_search::found:
      break;
  }
  return message::no_such_file;
}

// The extensions the emulators and disk tools of the PC-98 and the PC give
// their disk images: those of the kinds read, then of others.
constexpr const char* image_extensions[] = {
#define IMAGE_KIND(name, ja, ...) __VA_ARGS__,
#include "image/image_kinds.def"
#undef IMAGE_KIND
    "ima", "dup", "hdd", "fdd", "vfd", "slh", "tfd", "fim",
};

bool named_as_image(const std::string& name) {
  // Only what follows the last dot counts, lowered in ASCII alone: "GAME.A.IMA" is compared as
  // "ima". A name without a dot says nothing of an image.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return std::any_of(std::begin(image_extensions), std::end(image_extensions),
                     [&](const char* e) { return ext == e; });
}

// Whether `bytes`, read at `at`, begin with `signature`.
bool signed_at(byte_source& file, std::int64_t at, const char* signature) {
  const std::size_t n = std::strlen(signature);
  std::array<unsigned char, 16> got{};
  // Offsets counted back from the file's end fall below 0 in a short file: 300 bytes give 300 -
  // 512 = -212, which means no signature and no read.
  if (at < 0 || n > got.size()) return false;
  return file.read_at(got.data(), n, at) == static_cast<long>(n) &&
         std::memcmp(got.data(), signature, n) == 0;
}

// A container's signature: T98-Next's hard disks and floppies, Virtual98's,
// a VHD's footer (at its end, 512 or, in early ones, 511 bytes long) or
// its copy at the start.
bool signed_as_image(byte_source& file, std::int64_t size) {
  for (const char* s :
       {"T98HDDIMAGE.R", "T98FDDIMAGE.R", "VHD1.00", "VFD1.0", "conectix"})
    if (signed_at(file, 0, s)) return true;
  return signed_at(file, size - 512, "conectix") ||
         signed_at(file, size - 511, "conectix");
}

}  // namespace

file_kind kind_of(byte_source& file, std::int64_t size,
                  const std::string& name) {
  disk_container disk;
  // Every result but `unknown` counts, so an image that is cut short, damaged or differencing is
  // still a disk image here; find tells those apart.
  if (disk.open(file, size) != disk_container::found::unknown)
    return file_kind::disk_image;
  // Asked before the program test, so a DOS program named "X.IMA" is an unknown image.
  if (named_as_image(name) || signed_as_image(file, size))
    return file_kind::unknown_image;
  unsigned char head[2];
  // An empty file or a failed read gives no count above 0 and ends as `other`; a file of one byte
  // is judged with a length of 1.
  const long got = file.read_at(head, sizeof head, 0);
  if (got > 0 && is_dos_program(head, static_cast<std::size_t>(got)))
    return file_kind::dos_program;
  return file_kind::other;
}

std::optional<outcome> image_locator::locate(target& t, std::int64_t size,
                                             const std::string& image_name,
                                             const std::string& wanted,
                                             text_encoding names,
                                             plain_file plain, int choice) {
  image_.emplace(t.file_bytes(), size);
  image_search found = image_->find(wanted, names);
  // `choice` matters only when several are found; one past the list comes back from take as
  // not_found.
  if (found == image_search::several && choice >= 0)
    found = image_->take(static_cast<std::size_t>(choice));
  if (found == image_search::not_an_image && plain == plain_file::is_target) {
    // With image_ empty, paths() gives an empty list, and `t` is left holding what it held before
    // the call.
    image_.reset();
    return std::nullopt;
  }
  const auto named = [&](const std::string& path) {
    return image_name + "::" + path;
  };
  switch (found) {
    case image_search::found:
      // The text is kept in a member because its c_str() is handed out here and in the outcome
      // below; the next locate that reports or finds something rewrites it.
      subject_ = named(paths().front());
      t.hold(image_->bytes(), subject_.c_str());
      return std::nullopt;
    case image_search::several:
      subject_.clear();
      for (const std::string& path : paths())
        subject_ += "  " + named(path) + "\n";
      break;
    case image_search::not_found:
      subject_ = image_name + "::" + wanted;
      break;
    case image_search::damaged_folder:
      subject_ = named(image_->damaged_folder());
      break;
    // A VQ.EXE whose chain cannot be followed ends here too, so that failure names the image, not
    // the path.
    default:
      subject_ = image_name;
      break;
  }
  return outcome{failure_of(found), subject_.c_str()};
}

const std::vector<std::string>& image_locator::paths() const {
  // A reference is returned, so the empty case needs a vector that outlives the call.
  static const std::vector<std::string> none;
  return image_ ? image_->paths() : none;
}
