#include "engine/download/PartFile.h"
#include "platform/core/Text.h"
#include "tests/engine/DownloadFixture.h"
#include "tests/support/ExfatFolder.h"
#include "tests/support/Nginx.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wait.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <thread>
#include <tuple>

namespace {

using namespace std::chrono_literals;
using enum DownloadResult;
using support::HttpReply;
using support::RandomBytes;
using support::ScriptedServer;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::SizeIs;

std::string Cut(std::string reply, std::size_t missing)
{
    reply.resize(reply.size() - missing);
    return reply;
}

std::string PartialReply(std::string_view file, std::size_t begin, std::size_t end)
{
    return HttpReply("206 Partial Content", file.substr(begin, end - begin),
                     platform::Format("Content-Range: bytes %zu-%zu/%zu\r\n", begin, end - 1, file.size()));
}

class HttpDownloader : public DownloadFixture {
protected:
    HttpDownloader() { m_engine.SetNotifyWindow(m_receiver.Target(), 1); }

    std::vector<DownloadProgress> m_progress;
    std::function<void(const DownloadProgress&)> m_onProgress = [this](const DownloadProgress& progress) {
        m_progress.push_back(progress);
    };
    platform::MessageReceiver m_receiver{[this](const platform::Message& message) {
        EXPECT_EQ(message.code, kDownloadProgress);
        m_onProgress(*message.Data<DownloadProgress>());
    }};
};

TEST_F(HttpDownloader, ResumesThroughARedirectAndReportsEveryBlock)
{
    const support::Nginx nginx({.directives = "location = /old { return 302 /Videos/New.flv; }"});
    const std::string file = RandomBytes(300'000);
    nginx.Serve("/Videos/New.flv", file);
    WritePart(file.substr(0, 1000));

    EXPECT_EQ(Download(" localhost:" + std::to_string(nginx.Port()) + "/old "), Done);
    EXPECT_TRUE(Saved() == file);
    EXPECT_FALSE(Part());

    const auto announces = [](ProgressKind kind) {
        return testing::FieldsAre(kind, 300'000, 1000, "New.flv", kId, testing::_, testing::_);
    };
    ASSERT_GT(m_progress.size(), 3);
    EXPECT_THAT(
        std::span(m_progress).first(3),
        ElementsAre(announces(ProgressKind::Begin), announces(ProgressKind::Size), announces(ProgressKind::Block)));
    for (std::size_t i = 3; i < m_progress.size(); ++i) {
        EXPECT_EQ(m_progress[i].Kind, ProgressKind::Block);
        EXPECT_LE(m_progress[i].CurrentBytes - m_progress[i - 1].CurrentBytes, 10240);
    }
    EXPECT_EQ(m_progress.back().CurrentBytes, file.size());
}

TEST_F(HttpDownloader, SendsExactlyThisRequest)
{
    const ScriptedServer server(
        ScriptedServer::Replies({HttpReply("302 Found", "", "Location: b.flv\r\n"), HttpReply("200 OK", "x")}));
    WritePart("12345");
    EXPECT_EQ(Download(server.Url("/a b.flv#t=5")), Done);

    const std::string fields = " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                               "\r\nAccept: */*\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n"
                               "User-Agent: HttpDownload/2.0\r\n";
    const std::string end = "Connection: close\r\nRange: bytes=5-\r\n\r\n";
    EXPECT_THAT(server.Received(),
                ElementsAre("GET /a%20b.flv" + fields + end,
                            "GET /b.flv" + fields + "Referer: " + server.Url("/a%20b.flv") + "\r\n" + end));
}

TEST_F(HttpDownloader, LeavesAFileOfTheServersSizeAndTimeAlone)
{
    const support::Nginx nginx;
    const std::string url = nginx.Serve("/a.flv", "new");
    ASSERT_EQ(Download(url), Done);
    const auto serverTime = std::filesystem::last_write_time(m_path);

    const struct {
        const char* content;
        std::chrono::seconds age;
        bool noResume;
        DownloadResult result;
    } cases[] = {
        {"old", 2s, false, AlreadyComplete},
        {"old", -2s, false, AlreadyComplete},
        {"old", 3s, false, Done},
        {"longer", 0s, false, Done},
        {"old", 0s, true, Done},
    };
    for (const auto& row : cases) {
        support::WriteFile(m_path, row.content);
        std::filesystem::last_write_time(m_path, serverTime - row.age);
        EXPECT_EQ(Download(url, row.noResume), row.result);
        // Another file is kept, and the download takes the next free name.
        EXPECT_EQ(Saved(), row.content);
        if (row.result == Done) {
            EXPECT_EQ(m_engine.SavedPath(), m_folder / "video1.flv");
            EXPECT_EQ(platform::ReadFile(m_folder / "video1.flv"), "new");
            platform::RemoveFile(m_folder / "video1.flv");
        }
    }
}

TEST_F(HttpDownloader, RefusingWebPagesItKeepsNoneOfThemButEveryVideo)
{
    const std::string video = "FLV" + RandomBytes(20'000);
    const std::string page = " \n<html>" + std::string(20'000, 'x');
    const support::Nginx nginx;
    const ScriptedServer late([&page](ScriptedServer::Connection& client) {
        client.ReadRequest();
        client.Write(platform::Format("HTTP/1.1 200 OK\r\nContent-Length: %zu\r\n\r\n", page.size()));
        std::this_thread::sleep_for(100ms);
        client.Write(page);
    });
    // Only blanks come with the header.
    const ScriptedServer trickling([&page](ScriptedServer::Connection& client) {
        client.ReadRequest();
        client.Write(platform::Format("HTTP/1.1 200 OK\r\nContent-Length: %zu\r\n\r\n ", page.size()));
        std::this_thread::sleep_for(100ms);
        client.Write(page.substr(1));
    });
    // Known by what it decodes to.
    const ScriptedServer compressed(
        ScriptedServer::Replies({HttpReply("200 OK", support::Compressed(page), "Content-Encoding: gzip\r\n")}));
    const std::tuple<std::string, const std::string&, bool> cases[] = {
        {nginx.Serve("/v/clip.flv", video), video, false},
        // By its type, and by its beginning, also where that comes after the header.
        {nginx.Serve("/v/page.html", video), video, true},
        {nginx.Serve("/v/page.flv", page), page, true},
        {late.Url("/late.flv"), page, true},
        {trickling.Url("/trickling.flv"), page, true},
        {compressed.Url("/compressed.flv"), page, true},
    };
    for (const bool refuse : {false, true}) {
        m_engine.SetUnchosen(refuse);
        for (const auto& [url, body, isPage] : cases) {
            for (const bool resumed : {false, true}) {
                RemoveFiles();
                if (resumed)
                    WritePart(body.substr(0, 1000));
                const bool refused = refuse && isPage;
                EXPECT_EQ(Download(url), refused ? Failed : Done) << url << resumed;
                EXPECT_EQ(Saved(), refused ? std::nullopt : std::optional(body)) << url << resumed;
                EXPECT_FALSE(Part()) << url << resumed;
            }
        }
    }
}

// A server may send a file compressed that nobody asked to have compressed, as browsers decode it.
TEST_F(HttpDownloader, SavesTheFileThatACompressedBodyHolds)
{
    const support::Nginx nginx({.directives = "gzip_static always;"});
    const std::string video = "FLV" + RandomBytes(200'000) + std::string(200'000, 'x');
    const std::string gzip = support::Compressed(video);
    const std::string url = nginx.Serve("/v/a.flv", video);
    support::WriteFile(nginx.FilePath("/v/a.flv.gz"), gzip);

    ASSERT_EQ(Download(url), Done);
    EXPECT_TRUE(Saved() == video);
    // The bar moves by the compressed bytes, and the file's own size comes at the end.
    ASSERT_GT(m_progress.size(), 4);
    EXPECT_EQ(m_progress.front().TotalBytes, gzip.size());
    EXPECT_EQ(std::prev(m_progress.end(), 2)->CurrentBytes, gzip.size());
    EXPECT_THAT(m_progress.back(), testing::FieldsAre(ProgressKind::Block, video.size(), video.size(), "a.flv", kId,
                                                      testing::_, testing::_));

    // Over a part file, which the server's whole answer replaces; and where the compressed bytes lie with the
    // server's time, as a download that took them for the file left them: their size is not the file's.
    RemoveFiles();
    WritePart(RandomBytes(1000));
    EXPECT_EQ(Download(url), Done);
    EXPECT_TRUE(Saved() == video);
    support::WriteFile(m_path, gzip);
    std::filesystem::last_write_time(m_path, std::filesystem::last_write_time(nginx.FilePath("/v/a.flv.gz")));
    EXPECT_EQ(Download(url), Done);
    EXPECT_TRUE(platform::ReadFile(m_engine.SavedPath()) == video);
    EXPECT_THAT(nginx.AccessLog(), HasSubstr("GET /v/a.flv HTTP/1.1 200 bytes=1000-"));

    // The limit holds for what the body decodes to.
    RemoveFiles();
    m_engine.SetSizeLimit(video.size() - 1);
    EXPECT_EQ(Download(url), Failed);
    EXPECT_FALSE(Saved());
    EXPECT_FALSE(Part());
}

TEST_F(HttpDownloader, EndsWithTheRightFileOrWithNone)
{
    const std::string file = "0123456789";
    const std::string whole = HttpReply("200 OK", file);
    const std::string kGzip = "Content-Encoding: gzip\r\n";
    const std::string gzip = support::Compressed(file);
    const std::string gzipped = HttpReply("200 OK", gzip, kGzip);
    // The check sum of the decoded bytes is the trailer's first.
    std::string damaged = gzip;
    damaged[damaged.size() - 8] ^= 1;
    const struct {
        const char* what;
        std::string part;
        std::vector<std::string> replies;
        DownloadResult result;
        bool noResume = false;
        // As an earlier run saw it.
        std::uint64_t fileSize = 0;
        // Every request asks for the whole file, as all do without resume.
        bool askedWhole = false;
    } cases[] = {
        {"range ignored", "a stale and longer part", {whole}, Done},
        {"bytes beyond the length", "", {whole + "extra"}, Done},
        {"cut", "", {Cut(whole, 4), PartialReply(file, 6, 10)}, Done},
        {"short ranges", "012", {PartialReply(file, 3, 5), PartialReply(file, 5, 10)}, Done},
        {"range from the start", "abc", {PartialReply(file, 0, 10)}, Done},
        {"range from elsewhere", "012", {PartialReply(file, 2, 10)}, Failed},
        {"cut without resume", "abc", {Cut(whole, 4), whole}, Done, true},
        {"short range without resume", "", {PartialReply(file, 0, 5)}, Failed, true},
        {"empty", "", {HttpReply("200 OK")}, Failed},
        {"not found", "012", {HttpReply("404 Not Found", file)}, Failed},
        {"redirect to https", "", {HttpReply("301 Moved", "", "Location: https://127.0.0.1/\r\n")}, Failed},
        {"redirect to a login", "", {HttpReply("302 Found", "", "Location: http://bob:pw@127.0.0.1/\r\n")}, Failed},
        {"replaced by a shorter file", "abcd", {PartialReply(file, 4, 10), whole}, Done, false, 12},
        {"200 with a range", "0123", {HttpReply("200 OK", "456789", "Content-Range: bytes 4-9/10\r\n")}, Failed},
        {"206 with the whole file",
         "0123",
         {HttpReply("206 Partial Content", file), HttpReply("206 Partial Content", file)},
         Done,
         false,
         10},
        {"206 in pieces",
         "0123",
         {HttpReply("206 Partial Content", "--x\r\nContent-Range: bytes 4-9/10\r\n\r\n456789\r\n--x--\r\n",
                    "Content-Type: multipart/byteranges; boundary=x\r\n")},
         Failed,
         false,
         10},
        {"two lengths", "", {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Length: 10\r\n\r\n" + file}, Failed},
        {"chunked after identity",
         "",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\nContent-Length: 10\r\n\r\n"
          "a\r\n0123456789\r\n0\r\n\r\n"},
         Failed},
        {"interim answers",
         "",
         {"HTTP/1.1 100 Continue\r\nContent-Length: 10\r\n\r\nHTTP/1.1 103 Early Hints\r\n\r\n" + whole},
         Done},
        {"switching protocols", "", {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n" + whole}, Failed},
        {"gzip", "", {gzipped}, Done},
        {"deflate", "", {HttpReply("200 OK", support::Compressed(file, false), "Content-Encoding: deflate\r\n")}, Done},
        {"identity", "", {HttpReply("200 OK", file, "Content-Encoding: identity\r\n")}, Done},
        // A range of the compressed bytes does not continue the decoded ones, so the body is had whole.
        {"compressed range",
         "012",
         {HttpReply("206 Partial Content", gzip.substr(3),
                    platform::Format("Content-Encoding: gzip\r\nContent-Range: bytes 3-%zu/%zu\r\n", gzip.size() - 1,
                                     gzip.size())),
          gzipped},
         Done},
        {"compressed and cut", "", {Cut(gzipped, 4), gzipped}, Done, false, 0, true},
        {"compressed stream cut short", "", {HttpReply("200 OK", gzip.substr(0, gzip.size() - 4), kGzip)}, Failed},
        {"bytes after the compressed stream", "", {HttpReply("200 OK", gzip + "x", kGzip)}, Failed},
        {"damaged compressed stream", "", {HttpReply("200 OK", damaged, kGzip)}, Failed},
        {"compressed twice",
         "",
         {HttpReply("200 OK", support::Compressed(gzip), "Content-Encoding: gzip, gzip\r\n")},
         Failed},
        {"unknown coding", "", {HttpReply("200 OK", file, "Content-Encoding: br\r\n")}, Failed},
    };
    // A case that went through the retry policy would never end.
    m_engine.SetRetry(RetryMode::Unlimited, 1h);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        RemoveFiles();
        if (!row.part.empty())
            WritePart(row.part);
        const ScriptedServer server(ScriptedServer::Replies(row.replies));
        EXPECT_EQ(m_engine.Download(kId, server.Url("/a.flv"), m_path, row.noResume, row.fileSize), row.result);
        EXPECT_THAT(server.Received(), SizeIs(row.replies.size()));
        EXPECT_EQ(Saved(), row.result == Done ? std::optional(file) : std::nullopt);
        EXPECT_EQ(Part(), row.result == Done || row.part.empty() ? std::nullopt : std::optional(row.part));
        if (row.noResume || row.askedWhole) {
            EXPECT_THAT(server.Received(), testing::Each(Not(HasSubstr("Range"))));
        }
    }
}

TEST_F(HttpDownloader, StartsOverWhenTheFileHasChangedSizeSinceAnEarlierPass)
{
    const std::string longer = "abcdefghijkl";
    for (const std::string& resumed : {PartialReply(longer, 6, 12), HttpReply("206 Partial Content", "67")}) {
        RemoveFiles();
        m_progress.clear();
        const ScriptedServer server(
            ScriptedServer::Replies({Cut(HttpReply("200 OK", "0123456789"), 4), resumed, HttpReply("200 OK", longer)}));
        EXPECT_EQ(Download(server.Url("/a.flv")), Done) << resumed;
        EXPECT_EQ(Saved(), longer);
        const std::vector<std::string> requests = server.Received();
        ASSERT_THAT(requests, SizeIs(3));
        EXPECT_THAT(requests[1], HasSubstr("Range: bytes=6-"));
        EXPECT_THAT(requests[2], Not(HasSubstr("Range")));
        EXPECT_EQ(m_progress.back().TotalBytes, longer.size());
    }
}

TEST_F(HttpDownloader, GivesUpAfterItsRetriesOrTwentyRedirects)
{
    const std::string busy = HttpReply("503 Busy");
    const struct {
        std::string reply;
        RetryMode mode;
        int maximum;
        std::size_t requests;
    } cases[] = {
        {busy, RetryMode::Never, 5, 1},
        {busy, RetryMode::Limited, 2, 4},
        {"HTTP/1.1 200", RetryMode::Limited, 0, 12},
        // Only the first pass gets further than any before it.
        {Cut(HttpReply("200 OK", "0123456789"), 4), RetryMode::Limited, 2, 5},
        {HttpReply("302 Found", "", "Location: /again\r\n"), RetryMode::Unlimited, 0, 21},
    };
    for (const auto& row : cases) {
        const ScriptedServer server(ScriptedServer::Replies({row.reply}));
        m_engine.SetRetry(row.mode, 0ms, row.maximum);
        EXPECT_EQ(Download(server.Url("/a.flv")), Failed);
        EXPECT_THAT(server.Received(), SizeIs(row.requests)) << row.reply;
    }
    EXPECT_EQ(std::ranges::count(m_progress, ProgressKind::Begin, &DownloadProgress::Kind), 1);
}

// Retrying cannot make room, however often it is allowed.
TEST_F(HttpDownloader, AFullDiskEndsTheDownloadAtOnceAndLosesNothing)
{
    const support::Nginx nginx;
    const std::string file = RandomBytes(100'000);
    const std::string url = nginx.Serve("/a.flv", file);
    m_engine.SetRetry(RetryMode::Unlimited, 0ms);

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{50'000, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    auto download = std::async(std::launch::async, [&] { return Download(url); });
    const bool ended = support::WaitUntil([&] { return download.wait_for(0s) == std::future_status::ready; });
    m_engine.Stop();
    const DownloadResult result = download.get();
    m_engine.ResetStop();
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);

    EXPECT_TRUE(ended);
    EXPECT_EQ(result, Failed);
    EXPECT_TRUE(Part() == file.substr(0, 50'000));
    EXPECT_EQ(Download(url), Done);
    EXPECT_TRUE(Saved() == file);
}

TEST_F(HttpDownloader, FailsWhenItCannotHaveItsFiles)
{
    const ScriptedServer server(ScriptedServer::Replies({HttpReply("200 OK", "new")}));
    const std::string url = server.Url("/a.flv");
    EXPECT_EQ(m_engine.Download(kId, url, " ", false), Failed);
    EXPECT_EQ(m_engine.Download(kId, url, m_folder / "missing/a.flv", false), Failed);
    {
        PartFile otherDownload(m_path);
        ASSERT_TRUE(otherDownload.Open(0) && otherDownload.Append("other"));
        EXPECT_EQ(Download(url), Failed);
        EXPECT_EQ(Part(), "other");
    }
}

TEST_F(HttpDownloader, NeverReplacesWhatIsInItsWayNorWritesThroughALink)
{
    const support::Nginx nginx;
    const std::string url = nginx.Serve("/a.flv", "new");
    const std::string other = m_folder / "other";
    const std::string partPath = PartFilePath(m_path);
    const struct {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a link to a file", [&] { std::filesystem::create_symlink(other, partPath); }},
        {"a link to nothing", [&] { std::filesystem::create_symlink(m_folder / "made", partPath); }},
        {"a second name of a file", [&] { std::filesystem::create_hard_link(other, partPath); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        support::WriteFile(other, "other's");
        row.plant();
        EXPECT_EQ(Download(url), Failed);
        EXPECT_EQ(Download(url, true), Failed);
        EXPECT_EQ(platform::ReadFile(other), "other's");
        EXPECT_FALSE(std::filesystem::exists(m_folder / "made"));
        // The restart from scratch takes a link out of the way, and what it leads to stays.
        if (std::filesystem::is_symlink(partPath)) {
            EXPECT_TRUE(RemovePartFile(m_path));
            EXPECT_EQ(Download(url), Done);
            EXPECT_EQ(Saved(), "new");
            EXPECT_EQ(platform::ReadFile(other), "other's");
        }
        RemoveFiles();
    }

    // A folder in the way is another thing that stays.
    platform::CreateFolder(m_path);
    EXPECT_EQ(Download(url), Done);
    EXPECT_TRUE(platform::IsFolder(m_path));
    EXPECT_EQ(m_engine.SavedPath(), m_folder / "video1.flv");
    EXPECT_EQ(platform::ReadFile(m_folder / "video1.flv"), "new");
}

// Two downloads whose names differ in letter case only, into a folder that takes them for one name.
TEST_F(HttpDownloader, KeepsBothFilesWhereTheFolderIgnoresCase)
{
    const support::ExfatFolder stick;
    const support::Nginx nginx;
    const std::string upper = RandomBytes(600'000, 1);
    const std::string lower = RandomBytes(300'000, 2);
    const std::string slowUrl = nginx.Serve("/slow/A.flv", upper);
    const std::string url = nginx.Serve("/slow/a.flv", lower);

    // The first is still at work when the second begins.
    bool begun = false;
    m_onProgress = [&](const DownloadProgress& progress) { begun = begun || progress.CurrentBytes > 0; };
    auto first = std::async(std::launch::async, [&] { return m_engine.Download(1, slowUrl, stick / "A.flv", false); });
    ASSERT_TRUE(support::WaitUntil([&] { return begun; }));
    CHttpDownloader second;
    EXPECT_EQ(second.Download(2, url, stick / "a.flv", false), Failed);
    // The first one's progress waits for this thread.
    ASSERT_TRUE(support::WaitUntil([&] { return first.wait_for(0s) == std::future_status::ready; }));
    ASSERT_EQ(first.get(), Done);
    EXPECT_EQ(second.Download(2, url, stick / "a.flv", false), Done);

    ASSERT_TRUE(stick.IsMounted());
    EXPECT_EQ(second.SavedPath(), stick / "a1.flv");
    EXPECT_TRUE(platform::ReadFile(stick / "A.flv") == upper);
    EXPECT_TRUE(platform::ReadFile(stick / "a1.flv") == lower);
    EXPECT_FALSE(std::filesystem::exists(stick / "A.flv.DN"));
}

TEST_F(HttpDownloader, APartFileIsDeletedAndPublishedOnlyByTheDownloadThatHoldsIt)
{
    EXPECT_TRUE(RemovePartFile(m_path));
    PartFile held(m_path);
    ASSERT_TRUE(held.Open(0) && held.Append("held"));
    EXPECT_FALSE(RemovePartFile(m_path));
    EXPECT_EQ(Part(), "held");

    // Another program put a file of its own in its place.
    platform::RemoveFile(PartFilePath(m_path));
    support::WriteFile(PartFilePath(m_path), "other");
    EXPECT_FALSE(held.Finish(0));
    EXPECT_FALSE(platform::IsFile(m_path));
    EXPECT_TRUE(RemovePartFile(m_path));
    EXPECT_FALSE(platform::IsFile(PartFilePath(m_path)));
}

TEST_F(HttpDownloader, AStopEndsEveryWaitAndHoldsUntilItIsReset)
{
    const std::pair<std::string, bool> repliesAndHolds[] = {
        {"HTTP/1.1 200", true}, {Cut(HttpReply("200 OK", "abc"), 1), true}, {HttpReply("503 Busy"), false}};
    m_engine.SetNotifyWindow({}, 0);
    m_engine.SetRetry(RetryMode::Unlimited, 1h);
    for (const auto& row : repliesAndHolds) {
        std::promise<void> answered;
        const ScriptedServer server([&](ScriptedServer::Connection& client) {
            client.ReadRequest();
            client.Write(row.first);
            answered.set_value();
            if (row.second)
                client.Hold();
        });
        m_engine.ResetStop();
        auto result = std::async(std::launch::async, [&] { return Download(server.Url("/a.flv")); });
        answered.get_future().wait();
        EXPECT_EQ(result.wait_for(50ms), std::future_status::timeout);

        m_engine.Stop();
        EXPECT_EQ(result.wait_for(8s), std::future_status::ready) << "waited for the network's time-out";
        EXPECT_EQ(result.get(), Stopped);
        EXPECT_EQ(Download(server.Url("/a.flv")), Stopped);
        EXPECT_THAT(server.Received(), SizeIs(1));
    }
}

TEST_F(HttpDownloader, SurvivesCutsAtRandomPoints)
{
    const std::string file = RandomBytes(500'000);
    const ScriptedServer server([&](ScriptedServer::Connection& client) {
        const std::string request = client.ReadRequest();
        const std::size_t range = request.find("bytes=");
        std::mt19937 random(client.Number());
        const bool resumes = range != std::string::npos && random() % 20 != 0;
        const std::string reply =
            resumes ? PartialReply(file, platform::LeadingNumber(request.substr(range + 6)), file.size())
                    : HttpReply("200 OK", file);
        client.Write(reply.substr(0, random() % (random() % 4 == 0 ? 100 : 80'000)));
    });
    m_engine.SetRetry(RetryMode::Unlimited, 0ms);
    EXPECT_EQ(Download(server.Url("/a.flv")), Done);
    EXPECT_TRUE(Saved() == file);
}

TEST_F(HttpDownloader, StepsOverAnUrgentByteAnywhereInTheBody)
{
    const std::string file = RandomBytes(300'000);
    m_engine.SetNotifyWindow({}, 0);
    for (const std::size_t begin : {std::size_t{0}, std::size_t{100'000}}) {
        for (const std::size_t urgentAt : {begin, (begin + file.size()) / 2, file.size() - 1}) {
            SCOPED_TRACE(platform::Format("from %zu, urgent byte before %zu", begin, urgentAt));
            RemoveFiles();
            if (begin > 0)
                WritePart(file.substr(0, begin));
            const ScriptedServer server([&](ScriptedServer::Connection& client) {
                client.ReadRequest();
                const std::string reply =
                    begin > 0 ? PartialReply(file, begin, file.size()) : HttpReply("200 OK", file);
                const std::size_t mark = reply.size() - (file.size() - urgentAt);
                if (client.Write(reply.substr(0, mark)) && client.WriteUrgent('!'))
                    client.Write(reply.substr(mark));
            });

            auto result = std::async(std::launch::async, [&] { return Download(server.Url("/a.flv")); });
            const bool inTime = result.wait_for(2s) == std::future_status::ready;
            if (!inTime)
                m_engine.Stop();
            EXPECT_TRUE(inTime);
            EXPECT_EQ(result.get(), Done);
            m_engine.ResetStop();
            EXPECT_TRUE(Saved() == file);
            const std::vector<std::string> requests = server.Received();
            ASSERT_THAT(requests, SizeIs(1));
            EXPECT_EQ(requests[0].find("Range: bytes=100000-") != std::string::npos, begin > 0);
        }
    }
}

TEST_F(HttpDownloader, SurvivesStopsAndKillsAtRandomPoints)
{
    const support::Nginx nginx;
    const std::string file = RandomBytes(4'000'000);
    const std::string url = nginx.Serve("/a.flv", file);
    std::mt19937 random(1);
    std::uint64_t point = 0;
    bool kill = false;
    m_onProgress = [&](const DownloadProgress& progress) {
        if (progress.CurrentBytes >= point)
            kill ? static_cast<void>(raise(SIGKILL)) : m_engine.Stop();
    };

    for (int round = 0; round < 20; ++round) {
        point += random() % 190'000;
        kill = random() % 2 == 0;
        if (kill)
            EXPECT_EXIT(Download(url), testing::KilledBySignal(SIGKILL), "");
        else
            EXPECT_EQ(Download(url), Stopped);
        m_engine.ResetStop();
        ASSERT_FALSE(Saved());
        ASSERT_GE(Part().value_or("").size(), point);
    }
    point = UINT64_MAX;
    EXPECT_EQ(Download(url), Done);
    EXPECT_TRUE(Saved() == file);
}

TEST_F(HttpDownloader, ResumesAFileOfFiveGibibytes)
{
    // Both files are holes up to the tail.
    constexpr std::uint64_t kSize = 5ULL << 30;
    const std::string tail = RandomBytes(100'000);
    const support::Nginx nginx;
    const std::string url = nginx.Serve("/big.flv", "");
    WritePart("");
    for (const std::string& path : {nginx.FilePath("/big.flv"), PartFilePath(m_path)})
        std::filesystem::resize_file(path, kSize - tail.size());
    std::ofstream(nginx.FilePath("/big.flv"), std::ios::app) << tail;

    EXPECT_EQ(Download(url), Done);
    ASSERT_FALSE(m_progress.empty());
    EXPECT_EQ(m_progress.front().CurrentBytes, kSize - tail.size());
    EXPECT_EQ(m_progress.back().TotalBytes, kSize);
    std::ifstream saved(m_path);
    saved.seekg(kSize - tail.size());
    EXPECT_TRUE(std::string(std::istreambuf_iterator(saved), {}) == tail);
}

} // namespace
