#ifndef RID_IMAGE_TARGET_H_
#define RID_IMAGE_TARGET_H_

// VQ.EXE inside an emulator's disk image: looked for in every FAT volume of
// the image's disk, the one to use chosen, and its bytes, through its
// cluster chain, as the byte source the scan and the patch take.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "byte_source.h"
#include "disk_image.h"
#include "fat_volume.h"
#include "messages.h"

enum class image_search {
  found,
  not_an_image,  // no disk that rid-image knows
  no_volume,     // a disk without a FAT volume
  damaged,       // a folder or VQ.EXE's chain that cannot be followed
  none,          // no VQ.EXE
  several,       // more than one, and none named
  not_found,     // none by the name given
};

class image_target {
 public:
  // `image`, `size` bytes long, kept open by the caller meanwhile.
  image_target(byte_source& image, std::int64_t size)
      : image_(image), size_(size) {}
  image_target(const image_target&) = delete;
  image_target& operator=(const image_target&) = delete;

  // Looks for VQ.EXE. `wanted`, unless empty, is the path of the one to
  // take ("/GAME/VQ.EXE", in any case, '\' as '/'); on an image of several
  // volumes each path is led by its volume's number ("2:/GAME/VQ.EXE"),
  // which `wanted` may leave out where only one volume holds the path.
  image_search find(const std::string& wanted);

  // After `several`: takes the `i`th of paths() (found), or none past them
  // (not_found), the image not read again.
  image_search take(std::size_t i);

  // The VQ.EXE found, or every one that could be meant when several are.
  const std::vector<std::string>& paths() const { return paths_; }

  // After `found`: VQ.EXE's bytes. Every write is read back, so that a
  // write the image's medium did not keep is reported as failed.
  byte_source& bytes() { return *file_; }

 private:
  // The image's own bytes, each write read back.
  class read_back final : public byte_source {
   public:
    explicit read_back(byte_source& image) : image_(image) {}
    long read_at(void* buffer, std::size_t size, std::int64_t offset) override {
      return image_.read_at(buffer, size, offset);
    }
    bool write_at(const void* buffer, std::size_t size,
                  std::int64_t offset) override;

   private:
    byte_source& image_;
  };

  // A VQ.EXE of a volume.
  struct candidate {
    fat_volume volume;
    fat_file file;
  };
  // Opens `c`'s bytes through its chain: found, or damaged.
  image_search open(const candidate& c);

  read_back image_;
  std::int64_t size_;
  std::optional<d88_disk> d88_;
  byte_source* disk_ = &image_;    // the image, or its D88's sectors in order
  std::vector<candidate> chosen_;  // each of paths()
  std::optional<fat_file_source> file_;
  std::vector<std::string> paths_;
};

// The message for a search that found no VQ.EXE to use.
message image_failure(image_search s);

// The core's outcome for VQ.EXE, said of the VQ.EXE inside an image.
message in_image(message m);

#endif  // RID_IMAGE_TARGET_H_
