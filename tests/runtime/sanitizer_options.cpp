// Linked into the tests that ask for memory that cannot be had: under the sanitizers such an
// allocation answers nullptr as it does without them, instead of ending the test with the
// sanitizer's own report.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}
extern "C" const char* __tsan_default_options() {
  return "allocator_may_return_null=1";
}
