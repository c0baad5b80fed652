#include "platform/clock.h"

#include <windows.h>

namespace rollcard {

Date LocalToday() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return Date{local.wYear, local.wMonth, local.wDay};
}

}  // namespace rollcard
