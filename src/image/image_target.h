#ifndef RID_IMAGE_IMAGE_TARGET_H_
#define RID_IMAGE_IMAGE_TARGET_H_

// VQ.EXE inside an emulator's disk image: looked for in every FAT volume of
// the image's disk, the one to use chosen, and its bytes, through its
// cluster chain, as the byte source the scan and the patch take.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/byte_source.h"
#include "core/messages.h"
#include "core/target.h"
#include "image/disk_container.h"
#include "image/fat_volume.h"
#include "platform/text.h"

enum class image_search {
  found,
  not_an_image,    // no disk that rid-image knows
  cut_short,       // an image that ends before its disk does
  differencing,    // a differencing VHD
  no_volume,       // a disk without a FAT volume
  damaged,         // partitions or VQ.EXE's chain that cannot be followed
  damaged_folder,  // a folder searched that cannot be walked
  too_deep,        // folders deeper than the search goes, no path named
  none,            // no VQ.EXE
  several,         // more than one, and none named
  not_found,       // none by the name given
};

class image_target {
 public:
  // `image`, `size` bytes long, kept open by the caller meanwhile.
  image_target(byte_source& image, std::int64_t size)
      : image_(image), size_(size) {}
  image_target(const image_target&) = delete;
  image_target& operator=(const image_target&) = delete;

  // Looks for VQ.EXE: in every folder, or, where `wanted` is not empty,
  // along the path it names alone ("/GAME/VQ.EXE", in any case, '\' as
  // '/', each name a folder's or the file's 8.3 name or its long name),
  // typed in `names`. On an image of several volumes each path is led by
  // its volume's number ("2:/GAME/VQ.EXE"), which `wanted` may leave out
  // where only one volume holds the path.
  image_search find(const std::string& wanted, text_encoding names);

  // After `several`: takes the `i`th of paths() (found), or none past them
  // (not_found), the image not read again.
  image_search take(std::size_t i);

  // The VQ.EXE found, or every one that could be meant when several are,
  // in `names`: each folder and the file by its long name where it has
  // one, else by its 8.3 name.
  const std::vector<std::string>& paths() const { return paths_; }

  // After damaged_folder: the folder's path, as paths() gives one.
  const std::string& damaged_folder() const { return damaged_folder_; }

  // After `found`: VQ.EXE's bytes. Every write is read back, so that a
  // write the image's medium did not keep is reported as failed.
  byte_source& bytes() { return *file_; }

 private:
  // A VQ.EXE of a volume.
  struct candidate {
    fat_volume volume;
    fat_file file;
  };
  // Opens `c`'s bytes through its chain: found, or damaged.
  image_search open(const candidate& c);

  read_back_source image_;
  std::int64_t size_;
  disk_container disk_;
  std::vector<candidate> chosen_;  // each of paths()
  std::optional<fat_file_source> file_;
  std::vector<std::string> paths_;
  std::string damaged_folder_;
};

// What a file given to the studio is, by its content: a disk image that
// image_target reads, a DOS program, or, though neither, a disk image all
// the same, by a container's signature or, given one, by its name's
// extension (.HDI, .D88, .VHD...): one of a kind rid-image does not know.
enum class file_kind { other, disk_image, dos_program, unknown_image };
file_kind kind_of(byte_source& file, std::int64_t size,
                  const std::string& name = "");

// How a file that holds no disk is taken: refused as no image (rid-image),
// or as VQ.EXE itself (a file the studio page was given).
enum class plain_file { refused, is_target };

// VQ.EXE inside the disk image that a target holds open, found and named
// as rid-image finds and names it.
class image_locator {
 public:
  image_locator() = default;
  image_locator(const image_locator&) = delete;
  image_locator& operator=(const image_locator&) = delete;

  // Looks in the file `t` holds, `size` bytes long, for the VQ.EXE that
  // `wanted` names (a path as image_target::find takes it, in the
  // system's encoding `names`), or the one of several `choice` picks, or
  // the only one, and puts its bytes in place as `t`'s, its messages
  // naming it IMAGE::PATH, `image_name` standing for the image. The
  // failure to report, if any: said of the image, of IMAGE::PATH where no
  // such VQ.EXE is there, of IMAGE::FOLDER where a folder searched cannot
  // be walked, or where several could be meant naming each, one a line. A
  // file that holds no disk goes as `plain` says.
  std::optional<outcome> locate(target& t, std::int64_t size,
                                const std::string& image_name,
                                const std::string& wanted, text_encoding names,
                                plain_file plain, int choice = -1);

  // The VQ.EXE found, or each of the several, their paths in the encoding
  // `names` that locate was given; none where the file is VQ.EXE itself.
  const std::vector<std::string>& paths() const;

 private:
  std::optional<image_target> image_;
  std::string subject_;
};

#endif  // RID_IMAGE_IMAGE_TARGET_H_
