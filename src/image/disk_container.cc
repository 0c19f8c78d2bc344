#include "image/disk_container.h"

#include <utility>

disk_container::found disk_container::open(byte_source& image,
                                           std::int64_t size) {
  offsets_.clear();
  vhd_.reset();
  floppy_.reset();
  bytes_ = &image;
  size_ = size;
  floppy_size_ = 0;
  // A VHD, whose footer tells it, holds a disk of any kind, read as the
  // file itself would be.
  vhd_ = vhd_disk::open(image, size);
  if (!vhd_ && vhd_disk::differencing(image, size)) return found::differencing;
  if (vhd_) {
    bytes_ = &*vhd_;
    size_ = vhd_->size();
  } else if ((floppy_ = floppy_image::open(image, size))) {
    bytes_ = &*floppy_;
    size_ = floppy_->size();
    floppy_size_ = size_;
    offsets_.push_back(0);
    return found::disk;
  }
  auto layout = read_disk_layout(*bytes_, size_);
  if (!layout)
    return cut_short(*bytes_, size_) ? found::cut_short : found::unknown;
  disk_volumes volumes = find_volumes(*bytes_, *layout);
  if (volumes.damaged) return found::damaged;
  offsets_ = std::move(volumes.offsets);
  if (layout->floppy)
    floppy_size_ = static_cast<std::int64_t>(layout->cylinders) *
                   layout->heads * layout->sectors * layout->sector_size;
  return found::disk;
}
