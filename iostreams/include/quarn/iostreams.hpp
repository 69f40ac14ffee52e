// Everything of the stream library in one include.
#ifndef QUARN_IOSTREAMS_HPP
#define QUARN_IOSTREAMS_HPP

#include <quarn/iostreams/copy.hpp>
#include <quarn/iostreams/device/array.hpp>
#include <quarn/iostreams/device/back_inserter.hpp>
#include <quarn/iostreams/device/file.hpp>
#include <quarn/iostreams/device/file_descriptor.hpp>
#include <quarn/iostreams/device/mapped_file.hpp>
#include <quarn/iostreams/filter/bzip2.hpp>
#include <quarn/iostreams/filter/gzip.hpp>
#include <quarn/iostreams/filter/lzma.hpp>
#include <quarn/iostreams/filter/zlib.hpp>
#include <quarn/iostreams/filter/zstd.hpp>
#include <quarn/iostreams/filtering_stream.hpp>
#include <quarn/iostreams/stream.hpp>

#endif
