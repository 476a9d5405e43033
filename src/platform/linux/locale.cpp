#include "platform/linux/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <string_view>

namespace quorvane {

// The locale is read from the environment into a private object, so the process's own locale
// stays as it is.
bool locale_is_utf8() {
  locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  std::string_view codeset = ::nl_langinfo_l(CODESET, locale);
  bool utf8 = codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
  ::freelocale(locale);
  return utf8;
}

}  // namespace quorvane
