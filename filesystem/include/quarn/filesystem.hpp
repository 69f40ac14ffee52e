// The filesystem library: paths, status and operations, directory iteration.
#ifndef QUARN_FILESYSTEM_HPP
#define QUARN_FILESYSTEM_HPP

#include <quarn/filesystem/directory.hpp>
#include <quarn/filesystem/exception.hpp>
#include <quarn/filesystem/file_status.hpp>
#include <quarn/filesystem/operations.hpp>
#include <quarn/filesystem/path.hpp>

#endif
