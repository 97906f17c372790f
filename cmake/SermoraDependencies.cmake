# Every library Sermora builds on, found once for the whole tree: the folders below only link
# the imported targets.
find_package(PkgConfig REQUIRED)
# The readers of books: libxml2's streaming parsers and libzip, whose Debian CMake package names
# tools it does not install, so pkg-config finds it.
find_package(LibXml2 REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# The speech engine, its voices and the sound files: libsndfile for WAV and FLAC, FFmpeg's
# libraries for Ogg Vorbis, Opus, MP3 and M4B (the tests read the files back with its reader).
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET GLOBAL libavformat libavcodec libswresample libavutil)
# SHA-256 of what a sound is made from, for the keys of the sound kept between runs.
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
# The Unicode character classes that chapter file names are cleaned by.
find_package(ICU REQUIRED COMPONENTS uc)

if(SERMORA_BUILD_GUI)
    if(SERMORA_BUILD_TESTS)
        find_package(Qt6 REQUIRED COMPONENTS Widgets Multimedia Test)
    else()
        find_package(Qt6 REQUIRED COMPONENTS Widgets Multimedia)
    endif()
endif()
if(SERMORA_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(SERMORA_BUILD_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()
