// jemalloc's options, read when it starts; MALLOC_CONF in the environment
// still overrides them. Transparent huge pages spare the many page faults of
// building a large document's tree: about a fifth of the time of a
// 10,000-paragraph document on Linux. Elsewhere the option is ignored.
extern "C" {
const char* malloc_conf = "thp:always";
}
