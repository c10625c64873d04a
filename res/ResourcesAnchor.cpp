// The pictures are compiled into this library as Qt resources; the library needs one
// translation unit of its own to exist.
namespace {
[[maybe_unused]] const int cindervaleResourcesAnchor = 0;
}
