// Built by a test that expects it to fail: code page 932 holds no Å, so the text stops the
// build. With KORVEX_HOLDABLE_ONLY it builds (the test's control).
#include "platform/sjis_literal.h"

#ifdef KORVEX_HOLDABLE_ONLY
const char* text = "元日 ｶﾅ"_sjis;
#else
const char* text = "Ångström"_sjis;
#endif
