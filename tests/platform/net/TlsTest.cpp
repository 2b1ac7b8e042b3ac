// The client must refuse a peer whose certificate does not verify: a self-signed certificate made
// for this test, served by a real TLS server on loopback.

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "platform/net/HttpClient.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

// Writes a fresh RSA key and a self-signed certificate for 127.0.0.1 into `folder`.
bool writeSelfSignedCertificate(const std::filesystem::path& cert,
                                const std::filesystem::path& key) {
  // The key and the certificate use their OpenSSL free functions as deleters, so every early
  // return frees both.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(EVP_RSA_gen(2048), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> x509(X509_new(), X509_free);
  if (!pkey || !x509)
    return false;
  ASN1_INTEGER_set(X509_get_serialNumber(x509.get()), 1);
  // The offsets are in seconds from now. The certificate is valid from one minute back for one
  // hour, so its dates are current while the test runs.
  X509_gmtime_adj(X509_getm_notBefore(x509.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(x509.get()), 3600);
  X509_set_pubkey(x509.get(), pkey.get());
  X509_NAME* name = X509_get_subject_name(x509.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // The issuer is set to its own subject and the certificate is signed with its own key, which
  // makes it self-signed: no trusted authority vouches for it.
  X509_set_issuer_name(x509.get(), name);
  if (!X509_sign(x509.get(), pkey.get(), EVP_sha256()))
    return false;

  // Runs the writer on the opened file. The result is true only if both the writer and fclose
  // succeed, and the file is closed even when the writer fails.
  auto write = [](const std::filesystem::path& path, auto writer) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
      return false;
    const bool ok = writer(file);
    return std::fclose(file) == 0 && ok;
  };
  return write(cert, [&](FILE* f) { return PEM_write_X509(f, x509.get()) == 1; }) &&
         write(key, [&](FILE* f) {
           // The key is written unencrypted, with no cipher and no passphrase.
           return PEM_write_PrivateKey(f, pkey.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
         });
}

class TlsTest : public support::TestEnvironment {};

TEST_F(TlsTest, AnUntrustedCertificateFailsTheRequestBeforeAnythingIsSent) {
  const auto cert = tempDir() / "cert.pem";
  const auto key = tempDir() / "key.pem";
  ASSERT_TRUE(writeSelfSignedCertificate(cert, key));

  httplib::SSLServer tlsServer(cert.c_str(), key.c_str());
  ASSERT_TRUE(tlsServer.is_valid());
  int served = 0;
  tlsServer.Post("/apis/signin", [&](const httplib::Request&, httplib::Response& response) {
    ++served;
    response.set_content(R"({"status":"success"})", "application/json");
  });
  // The port is bound before the listening thread starts, so the free port it picked is known
  // before the request is built.
  const int port = tlsServer.bind_to_any_port("127.0.0.1");
  std::thread serverThread([&] { tlsServer.listen_after_bind(); });

  std::optional<kit::JsonResult> result;
  kit::HttpClient::shared()
      ->request("https://127.0.0.1:" + std::to_string(port) + "/apis/signin", kit::HttpMethod::post,
                nlohmann::json{{"password", "secret"}}, {{"GlobalToken", "token"}})
      ->responseJSON([&](const kit::JsonResult& r) { result = r; });
  waitFor([&] { return result.has_value(); });

  // Stopping and joining before the checks means the server thread no longer touches `served` when
  // it is read.
  tlsServer.stop();
  serverThread.join();

  ASSERT_NE(result->error(), nullptr);
  EXPECT_EQ(result->error()->kind, kit::HttpError::Kind::tlsFailed) << result->error()->description;
  // Zero shows the handshake failed before the HTTP request reached the handler, along with its
  // password body and token header.
  EXPECT_EQ(served, 0);
}

}  // namespace
