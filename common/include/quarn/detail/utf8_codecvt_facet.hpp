// The UTF-8 conversion facet, declared in the namespace of the library that includes this
// file. Several libraries carry their own copy: each defines, before including this header,
//   QUARN_UTF8_BEGIN_NAMESPACE / QUARN_UTF8_END_NAMESPACE  opening and closing its namespace,
//   QUARN_UTF8_DECL                                        its export macro,
// and compiles <utf8_codecvt_facet.ipp> with the same definitions.
//
// The facet converts between wchar_t values and UTF-8 in its original form of up to six bytes
// a character: overlong forms, surrogates and values above U+10FFFF pass through unchanged.

#include <cstddef>
#include <cwchar>
#include <locale>

QUARN_UTF8_BEGIN_NAMESPACE

class QUARN_UTF8_DECL utf8_codecvt_facet : public std::codecvt<wchar_t, char, std::mbstate_t> {
 public:
  explicit utf8_codecvt_facet(std::size_t refs = 0);
  ~utf8_codecvt_facet() override;

  // Length of the sequence that lead starts (bytes that cannot start one count as one byte).
  static unsigned int get_octet_count(unsigned char lead);
  // Continuation bytes needed to encode word.
  static unsigned int get_cont_octet_out_count(wchar_t word);

 protected:
  result do_in(std::mbstate_t& state, const char* from, const char* from_end,
               const char*& from_next, wchar_t* to, wchar_t* to_end,
               wchar_t*& to_next) const override;
  result do_out(std::mbstate_t& state, const wchar_t* from, const wchar_t* from_end,
                const wchar_t*& from_next, char* to, char* to_end, char*& to_next) const override;
  result do_unshift(std::mbstate_t& state, char* to, char* to_end, char*& to_next) const override;
  int do_encoding() const noexcept override;
  bool do_always_noconv() const noexcept override;
  int do_length(std::mbstate_t& state, const char* from, const char* from_end,
                std::size_t max) const override;
  int do_max_length() const noexcept override;
};

QUARN_UTF8_END_NAMESPACE
