#include "fontconfigwarmup.h"

#ifdef KV_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontconfigWarmUp::FontconfigWarmUp()
{
#ifdef KV_HAVE_FONTCONFIG
    // fontconfig guards its one configuration itself: Qt's own FcInit() later finds it loaded.
    thread_ = std::thread([] { FcInit(); });
#endif
}

FontconfigWarmUp::~FontconfigWarmUp()
{
    wait();
}

void FontconfigWarmUp::wait()
{
    if (thread_.joinable())
        thread_.join();
}
