#include <sanitizer/lsan_interface.h>

// GLib allocates a table of quarks as it loads, and abandons it when GStreamer outgrows it. Its stack ends at g_malloc,
// so a suppression would hide every leaked GStreamer object too. Instead, the check begins once the shared libraries
// have loaded. The address preset sets G_SLICE, without which those objects would hide in GLib's own pools.
namespace {

[[gnu::used, gnu::section(".preinit_array")]] void (*const kBeforeLibraries)() = __lsan_disable;

[[gnu::constructor]] void AfterLibraries()
{
    __lsan_enable();
}

} // namespace
