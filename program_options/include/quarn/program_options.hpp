// Program options: describe the options of an application, parse them from the command line,
// configuration files and the environment, and read the values.
//
//   namespace po = quarn::program_options;
//   po::options_description desc("Options");
//   desc.add_options()("help,h", "show help")("level,l", po::value<int>()->default_value(3), "level");
//   po::variables_map vm;
//   po::store(po::parse_command_line(argc, argv, desc), vm);
//   po::notify(vm);
#ifndef QUARN_PROGRAM_OPTIONS_HPP
#define QUARN_PROGRAM_OPTIONS_HPP

#include <quarn/program_options/cmdline.hpp>
#include <quarn/program_options/errors.hpp>
#include <quarn/program_options/option.hpp>
#include <quarn/program_options/options_description.hpp>
#include <quarn/program_options/parsers.hpp>
#include <quarn/program_options/positional_options.hpp>
#include <quarn/program_options/value_semantic.hpp>
#include <quarn/program_options/variables_map.hpp>

#endif
