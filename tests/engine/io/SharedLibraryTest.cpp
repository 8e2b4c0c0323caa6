#include "engine/io/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/io/CryptoLibrary.h"

namespace engine {
namespace {

// A library or a function that is not there is an error naming it, never a call through null.
TEST(SharedLibraryTest, AMissingLibraryOrFunctionIsAnErrorNamingIt) {
  std::string error;
  EXPECT_EQ(OpenSharedLibrary("libpelk-missing.so.0", error), nullptr);
  EXPECT_NE(error.find("libpelk-missing.so.0 cannot be loaded"), std::string::npos) << error;

  error.clear();
  void* libc = OpenSharedLibrary("libc.so.6", error);
  ASSERT_NE(libc, nullptr) << error;
  decltype(&std::strlen) length = nullptr;
  BindSymbol(libc, "libc.so.6", "strlen", length, error);
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("three"), 5u);
  EXPECT_TRUE(error.empty()) << error;
  int (*none)() = nullptr;
  BindSymbol(libc, "libc.so.6", "pelk_no_such_function", none, error);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(error, "libc.so.6 has no pelk_no_such_function");
}

// The engine's own libraries load on their first use, every function found.
TEST(SharedLibraryTest, TheCryptoLibraryLoadsWithEveryFunction) {
  const CryptoLibrary& crypto = Crypto();
  EXPECT_TRUE(crypto.error.empty()) << crypto.error;
  EXPECT_NE(crypto.digest, nullptr);
  EXPECT_NE(crypto.randomBytes, nullptr);
}

}  // namespace
}  // namespace engine
