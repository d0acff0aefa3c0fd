/* A small Windows program that uses Wine's own wininet on the URL cache containers of a
 * prefix, for the tests that clean such a prefix:
 *   urlcache_probe seed   commits three cached pages (with files), two history entries
 *                         and a cookie
 *   urlcache_probe list   prints "content <url>", "history <url>", "cookie <url>" for every
 *                         entry, then "files <n>" (cached files that still exist)
 *   urlcache_probe add    commits one more page and one more history entry
 * It prints "ok" or "failed <step> <error>" and exits with 0 or 1. */
#include <windows.h>
#include <wininet.h>
#include <stdio.h>
#include <string.h>

static int commit_page(const char *url, const char *body) {
    char file[MAX_PATH];
    FILETIME zero = {0, 0};
    HANDLE h;
    DWORD written;
    if (!CreateUrlCacheEntryA(url, 0, "htm", file, 0)) return 0;
    h = CreateFileA(file, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return 0;
    WriteFile(h, body, (DWORD)strlen(body), &written, NULL);
    CloseHandle(h);
    return CommitUrlCacheEntryA(url, file, zero, zero, NORMAL_CACHE_ENTRY, (BYTE *)"HTTP/1.1 200 OK\r\n\r\n", 19,
                                "htm", NULL);
}

static int commit_visit(const char *url) {
    char record[1024], user[256];
    DWORD length = sizeof user;
    FILETIME zero = {0, 0};
    if (!GetUserNameA(user, &length)) strcpy(user, "user");
    snprintf(record, sizeof record, "Visited: %s@%s", user, url);
    return CommitUrlCacheEntryA(record, NULL, zero, zero, URLHISTORY_CACHE_ENTRY, NULL, 0, NULL, NULL);
}

static int list(const char *pattern, const char *label, int *files) {
    char buffer[16384];
    INTERNET_CACHE_ENTRY_INFOA *info = (INTERNET_CACHE_ENTRY_INFOA *)buffer;
    DWORD size = sizeof buffer;
    HANDLE find = FindFirstUrlCacheEntryA(pattern, info, &size);
    if (!find) return GetLastError() == ERROR_NO_MORE_ITEMS;
    do {
        printf("%s %s\n", label, info->lpszSourceUrlName);
        if (info->lpszLocalFileName && GetFileAttributesA(info->lpszLocalFileName) != INVALID_FILE_ATTRIBUTES) ++*files;
        size = sizeof buffer;
    } while (FindNextUrlCacheEntryA(find, info, &size));
    FindCloseUrlCache(find);
    return 1;
}

int main(int argc, char **argv) {
    const char *mode = argc > 1 ? argv[1] : "";
    if (!strcmp(mode, "seed")) {
        if (!commit_page("http://one.example/index.html", "<html>one</html>")) goto failed;
        if (!commit_page("http://two.example/page.html", "<html>two</html>")) goto failed;
        if (!commit_page("http://three.example/news.html", "<html>three</html>")) goto failed;
        if (!commit_visit("http://one.example/index.html")) goto failed;
        if (!commit_visit("http://four.example/")) goto failed;
        if (!InternetSetCookieA("http://one.example/", NULL, "name=value; expires=Sat, 01-Jan-2050 00:00:00 GMT"))
            goto failed;
        printf("ok\n");
        return 0;
    }
    if (!strcmp(mode, "list")) {
        int files = 0;
        if (!list("", "content", &files) || !list("Visited:", "history", &files) || !list("Cookie:", "cookie", &files))
            goto failed;
        printf("files %d\nok\n", files);
        return 0;
    }
    if (!strcmp(mode, "add")) {
        if (!commit_page("http://after.example/new.html", "<html>after</html>")) goto failed;
        if (!commit_visit("http://after.example/new.html")) goto failed;
        printf("ok\n");
        return 0;
    }
failed:
    printf("failed %s %lu\n", mode, (unsigned long)GetLastError());
    return 1;
}
