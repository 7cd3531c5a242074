#pragma once

// cpp-httplib is built with TLS support; every emulator file includes it through here so the
// class layouts always agree with the library.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>
