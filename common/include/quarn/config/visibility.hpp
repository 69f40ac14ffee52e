// Symbol visibility for the libraries of the collection.
//
// Every library is built with hidden visibility; what forms its interface is marked with the
// library's own QUARN_<NAME>_DECL. Header-level classes whose type information, virtual tables
// or static instances must be one object per process (error categories, exception classes)
// are marked QUARN_SYMBOL_VISIBLE: each library then emits them with vague linkage and the
// dynamic linker binds all of them to a single definition.
#ifndef QUARN_CONFIG_VISIBILITY_HPP
#define QUARN_CONFIG_VISIBILITY_HPP

#if defined(__GNUC__) || defined(__clang__)
#  define QUARN_SYMBOL_EXPORT __attribute__((visibility("default")))
#  define QUARN_SYMBOL_IMPORT __attribute__((visibility("default")))
#  define QUARN_SYMBOL_VISIBLE __attribute__((visibility("default")))
#else
#  define QUARN_SYMBOL_EXPORT
#  define QUARN_SYMBOL_IMPORT
#  define QUARN_SYMBOL_VISIBLE
#endif

#endif
