#pragma once

// A certificate authority made afresh for a test run, and a server
// certificate for 127.0.0.1 signed by it. Keys live in memory only.

#include <QFile>
#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace qv::test {

class TestAuthority {
public:
    TestAuthority()
    {
        m_caKey = EVP_EC_gen("P-256");
        m_serverKey = EVP_EC_gen("P-256");
        if (!m_caKey || !m_serverKey)
            return;
        m_caCert = makeCertificate(m_caKey, "Quirkvale test authority", nullptr, m_caKey,
                                   {"critical,CA:TRUE", "critical,keyCertSign,cRLSign", nullptr});
        m_serverCert = makeCertificate(m_serverKey, "127.0.0.1", m_caCert, m_caKey,
                                       {"CA:FALSE", "critical,digitalSignature", "IP:127.0.0.1"});
    }
    ~TestAuthority()
    {
        X509_free(m_serverCert);
        X509_free(m_caCert);
        EVP_PKEY_free(m_serverKey);
        EVP_PKEY_free(m_caKey);
    }
    TestAuthority(const TestAuthority &) = delete;
    TestAuthority &operator=(const TestAuthority &) = delete;

    bool isValid() const { return m_caCert && m_serverCert; }
    X509 *serverCertificate() const { return m_serverCert; }
    EVP_PKEY *serverKey() const { return m_serverKey; }

    // The authority's certificate as a PEM file, for a client to trust.
    bool writeAuthorityPem(const QString &path) const
    {
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, m_caCert);
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        QFile file(path);
        const bool ok = file.open(QIODevice::WriteOnly) && file.write(data, size) == size;
        BIO_free(bio);
        return ok;
    }

private:
    struct Extensions {
        const char *basicConstraints;
        const char *keyUsage;
        const char *subjectAltName;  // nullptr: none
    };

    static X509 *makeCertificate(EVP_PKEY *key, const char *commonName, X509 *issuer,
                                 EVP_PKEY *issuerKey, const Extensions &ext)
    {
        static long serial = 1;
        X509 *cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
        X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
        const auto add = [&](int nid, const char *value) {
            if (!value)
                return;
            if (X509_EXTENSION *e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
                X509_add_ext(cert, e, -1);
                X509_EXTENSION_free(e);
            }
        };
        add(NID_basic_constraints, ext.basicConstraints);
        add(NID_key_usage, ext.keyUsage);
        add(NID_subject_key_identifier, "hash");
        if (issuer)
            add(NID_authority_key_identifier, "keyid:always");
        add(NID_subject_alt_name, ext.subjectAltName);
        if (!X509_sign(cert, issuerKey, EVP_sha256())) {
            X509_free(cert);
            return nullptr;
        }
        return cert;
    }

    EVP_PKEY *m_caKey = nullptr;
    EVP_PKEY *m_serverKey = nullptr;
    X509 *m_caCert = nullptr;
    X509 *m_serverCert = nullptr;
};

}  // namespace qv::test
