// libcurl is opened at the first transfer instead of with the program. Linked in, it and the
// TLS, Kerberos and LDAP libraries it pulls in were loaded, relocated and initialised at every
// start (several milliseconds and megabytes) for mail, FTP and web features most sessions never
// use. The functions the program calls are defined here under libcurl's own names and forward to
// the library; without it, they fail as libcurl does when it cannot start.

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>
#include <dlfcn.h>
#include <mutex>

namespace
{

struct CurlFunctions {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    bool loaded = false;
};

template <typename Function> bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const CurlFunctions& curl()
{
    static CurlFunctions functions;
    static std::once_flag once;
    // Transfers run on worker threads: the library is opened once, by whichever comes first.
    std::call_once(once, [] {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        CurlFunctions f;
        f.loaded = resolve(library, "curl_global_init", f.globalInit) && resolve(library, "curl_easy_init", f.easyInit)
            && resolve(library, "curl_easy_cleanup", f.easyCleanup)
            && resolve(library, "curl_easy_setopt", f.easySetopt)
            && resolve(library, "curl_easy_perform", f.easyPerform)
            && resolve(library, "curl_easy_getinfo", f.easyGetinfo)
            && resolve(library, "curl_easy_strerror", f.easyStrerror)
            && resolve(library, "curl_slist_append", f.slistAppend)
            && resolve(library, "curl_slist_free_all", f.slistFreeAll);
        if (f.loaded)
            functions = f;
        else
            dlclose(library);
    });
    return functions;
}

} // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    return curl().loaded ? curl().globalInit(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init()
{
    return curl().loaded ? curl().easyInit() : nullptr;
}

void curl_easy_cleanup(CURL* handle)
{
    if (curl().loaded)
        curl().easyCleanup(handle);
}

CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
{
    if (!curl().loaded)
        return CURLE_FAILED_INIT;
    // The option's number says what kind of value follows, as libcurl itself reads it.
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        const long value = va_arg(arguments, long);
        result = curl().easySetopt(handle, option, value);
    } else if (option < CURLOPTTYPE_OFF_T) {
        // Object and function pointers alike.
        void* value = va_arg(arguments, void*);
        result = curl().easySetopt(handle, option, value);
    } else if (option < CURLOPTTYPE_BLOB) {
        const curl_off_t value = va_arg(arguments, curl_off_t);
        result = curl().easySetopt(handle, option, value);
    } else {
        void* value = va_arg(arguments, void*);
        result = curl().easySetopt(handle, option, value);
    }
    va_end(arguments);
    return result;
}

CURLcode curl_easy_perform(CURL* handle)
{
    return curl().loaded ? curl().easyPerform(handle) : CURLE_FAILED_INIT;
}

CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...)
{
    if (!curl().loaded)
        return CURLE_FAILED_INIT;
    // Every kind of information is answered through a pointer.
    va_list arguments;
    va_start(arguments, info);
    void* target = va_arg(arguments, void*);
    va_end(arguments);
    return curl().easyGetinfo(handle, info, target);
}

const char* curl_easy_strerror(CURLcode code)
{
    return curl().loaded ? curl().easyStrerror(code) : "libcurl is not installed";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    return curl().loaded ? curl().slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list)
{
    if (curl().loaded)
        curl().slistFreeAll(list);
}

} // extern "C"
