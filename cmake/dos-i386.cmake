# Cross-builds the DOS programs, RID.COM, RID-SHOW.COM, RID-SAVE.COM and
# RID-MAKE.COM, for DOS on a 386 or later with clang: 16-bit real-mode code,
# linked flat at 0x100 by src/dos/com.ld and copied out as .COM files.
#   cmake -S . -B build-dos --toolchain cmake/dos-i386.cmake
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(RID_DOS ON CACHE BOOL "Build the DOS programs" FORCE)

set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_ASM_COMPILER clang)
# Without -march=i386 the compiler emits cmov, which DOS machines of the
# time lack; both compilers default to position-independent code.
set(dos_flags "-m16 -march=i386 -fno-pic -fno-exceptions -fno-rtti -fno-stack-protector -fno-asynchronous-unwind-tables -fno-threadsafe-statics -mno-sse -mno-mmx -msoft-float -ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "${dos_flags}")
set(CMAKE_ASM_FLAGS_INIT "-m16")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Os")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -static -fuse-ld=lld -Wl,--gc-sections")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
