#pragma once
// The few POSIX calls the shared test support and tests use, for the
// Windows test programs (forced into every test file there).

#ifdef __cplusplus
extern "C" {
#endif

// Creates a new folder from a template ending in "XXXXXX"; null on failure.
char* mkdtemp(char* pattern);
int setenv(const char* name, const char* value, int overwrite);
int unsetenv(const char* name);
// Symbolic links take privileges on Windows that the tests do not have: the
// call fails (ENOSYS), and tests that make links stay out of the Windows run
// (KK_CROSS_SKIPPED_TESTS, KK_PLATFORM_TEST_EXCLUDES).
int symlink(const char* target, const char* linkPath);

#ifdef __cplusplus
}
#endif
