// Runs each web library once in node; prints "N passed, M failed" and exits non-zero on a failure.
// The window and the GL context need a page, so SDL is only initialised without video here, but
// its window and GL entry points are linked (and run when given a canvas).
#include <GLES3/gl3.h>
#include <SDL.h>
#include <box2d/box2d.h>
#include <btBulletDynamicsCommon.h>
#include <pugixml.hpp>
#include <spng.h>
#include <sqlite3.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int passed = 0;
int failed = 0;

// Counts and prints one result but never stops the run, so the code after a failed check still
// executes and has to cope with what failed.
void expect(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    (ok ? passed : failed)++;
}

// Walks one of SDL's lists of compiled-in drivers through its count and name functions. The lists
// do not depend on which subsystems are initialised, so the video driver can be looked up without
// starting video.
bool hasDriver(int count, const char* (*name)(int), const char* wanted) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(name(i), wanted) == 0)
            return true;
    return false;
}

void checkSdl(bool withWindow) {
    expect(SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0, "SDL_Init without video");
    expect(hasDriver(SDL_GetNumVideoDrivers(), SDL_GetVideoDriver, "emscripten"),
           "SDL has the emscripten video driver");
    expect(hasDriver(SDL_GetNumAudioDrivers(), SDL_GetAudioDriver, "emscripten"),
           "SDL has the emscripten (Web Audio) driver");
    if (withWindow) { // in a page only: a WebGL 2 context through SDL's EGL
        // The attributes must be set before the window is created, because SDL reads them when it
        // makes an OpenGL window.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_Window* window = SDL_CreateWindow("check", 0, 0, 64, 64, SDL_WINDOW_OPENGL);
        // A failure is passed along: no window gives no context, and no context gives an empty
        // version, so the check below fails without calling GL. glGetString itself may return
        // null, hence the later tests of version.
        SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
        const auto* version = gl ? reinterpret_cast<const char*>(glGetString(GL_VERSION)) : "";
        std::printf("  GL_VERSION: %s\n", version ? version : "(none)");
        // Compares the first 13 characters, the length of "OpenGL ES 3.0", so any text that
        // follows is accepted.
        expect(version && std::strncmp(version, "OpenGL ES 3.0", 13) == 0,
               "SDL makes a WebGL 2 (OpenGL ES 3.0) context");
        SDL_GL_DeleteContext(gl);
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
}

void checkBullet() {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps pointers to the four objects above and owns none of them. They are declared
    // first so that they are destroyed after it.
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -10, 0));
    btSphereShape shape(0.5f);
    btVector3 inertia;
    shape.calculateLocalInertia(1, inertia);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 10, 0)));
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1, &motion, &shape, inertia));
    world.addRigidBody(&body);
    // At most one substep, as long as the frame itself, so 60 calls make exactly 60 fixed steps.
    for (int i = 0; i < 60; ++i)
        world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
    const float y = body.getCenterOfMassPosition().y();
    // The body is declared after the world and so is destroyed before it. It has to leave the
    // world first, or the world would be left holding a dangling pointer.
    world.removeRigidBody(&body);
    // One second of free fall from 10 m: about 5 m lower.
    expect(std::fabs(y - 5.0f) < 0.2f, "Bullet body falls 5 m in a second");
}

void checkBox2d() {
    b2World world(b2Vec2(0, -10));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0, 10);
    // The world owns the body and frees it in its own destructor. CreateFixture copies the shape,
    // so the local circle need not outlive the call.
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    body->CreateFixture(&circle, 1);
    for (int i = 0; i < 60; ++i)
        world.Step(1.0f / 60, 8, 3);
    // Each step updates the speed before the position, so the fall is 10 / 3600 * (1 + 2 + ... +
    // 60) = 5.08 m. The body ends near 4.92 instead of 5, which the tolerance of 0.2 allows for.
    expect(std::fabs(body->GetPosition().y - 5.0f) < 0.2f, "Box2D body falls 5 m in a second");
}

// Runs one statement up to its first row and returns that row's first column. A statement that
// finishes without a row gives an empty string, and a failure to prepare or step gives "<error>",
// so callers can check CREATE and INSERT by comparing with "".
std::string queryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string text = "<error>";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else if (rc == SQLITE_DONE)
            text = "";
    }
    // The column text belongs to the statement, so it is copied into the string before this call.
    // Finalizing a null statement after a failed prepare does nothing.
    sqlite3_finalize(stmt);
    return text;
}

void checkSqlite() {
    sqlite3* db = nullptr;
    expect(sqlite3_open(":memory:", &db) == SQLITE_OK, "sqlite3_open(:memory:)");
    expect(queryText(db, "SELECT 6 * 7") == "42", "SQLite query");
    sqlite3_close(db);

    // A file on Emscripten's file system, as the preferences use it: asking for WAL keeps the
    // rollback journal and succeeds, and a committed row is there after reopening.
    const char* file = "/tmp/web-deps-check.db";
    // A file left by an earlier run would make CREATE TABLE fail.
    std::remove(file);
    sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const std::string mode = queryText(db, "PRAGMA journal_mode = WAL");
    std::printf("  PRAGMA journal_mode = WAL gives '%s'\n", mode.c_str());
    expect(mode == "delete", "asking SQLite for WAL keeps the rollback journal");
    expect(queryText(db, "CREATE TABLE t(v TEXT)") == "" &&
               queryText(db, "INSERT INTO t VALUES('kept')") == "",
           "SQLite writes a file");
    sqlite3_close(db);
    // Opened without the create flag, so a lost file is an error here and not a new empty
    // database.
    sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr);
    expect(queryText(db, "SELECT v FROM t") == "kept", "SQLite reads it back after reopening");
    sqlite3_close(db);
}

void checkSpng() {
    // Red, green, blue and a half-transparent white, so a swapped channel or a lost alpha value
    // changes the bytes.
    const unsigned char rgba[2 * 2 * 4] = {255, 0, 0,   255, 0,   255, 0,   255,
                                           0,   0, 255, 255, 255, 255, 255, 128};
    spng_ctx* enc = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(enc, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = 2;
    ihdr.height = 2;
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(enc, &ihdr);
    // SPNG_FMT_PNG says the pixels are already in the format the header describes, and the
    // finalize flag writes the closing chunk that makes the file complete.
    int rc = spng_encode_image(enc, rgba, sizeof rgba, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    size_t size = 0;
    // The buffer passes to the caller here, so it survives freeing the encoder and is released
    // with free() below.
    void* png = rc == 0 ? spng_get_png_buffer(enc, &size, &rc) : nullptr;
    spng_ctx_free(enc);
    expect(png != nullptr && size > 8, "spng encodes a 2x2 image");

    std::vector<unsigned char> back(sizeof rgba);
    spng_ctx* dec = spng_ctx_new(0);
    spng_set_png_buffer(dec, png, size);
    rc = spng_decode_image(dec, back.data(), back.size(), SPNG_FMT_RGBA8, 0);
    spng_ctx_free(dec);
    // The decoder reads from this buffer without copying it, so it is freed only after decoding.
    std::free(png);
    expect(rc == 0 && std::memcmp(back.data(), rgba, sizeof rgba) == 0,
           "spng decodes the same pixels");
}

void checkPugixml() {
    pugi::xml_document doc;
    const bool parsed = doc.load_string("<games><game id='a'/><game id='b'/></games>");
    expect(parsed && doc.select_nodes("/games/game").size() == 2, "pugixml parses and selects");
    bool caught = false;
    try {
        // The expression is left unfinished on purpose. It shows that a C++ exception can be
        // caught in this build, as Emscripten leaves catching off unless it is asked for.
        doc.select_nodes("/games/[");
    } catch (const pugi::xpath_exception&) {
        caught = true;
    }
    expect(caught, "pugixml's XPath error is caught");
}

void checkZlib() {
    std::string text(4096, 'v');
    // packedSize goes in as the room available, the worst case for 4096 bytes, and compress()
    // overwrites it with the size actually used. That is the size the check compares with 100.
    uLongf packedSize = compressBound(text.size());
    std::vector<Bytef> packed(packedSize);
    int rc = compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                      text.size());
    std::string back(text.size(), '\0');
    uLongf backSize = back.size();
    // Restoring is tried only after a good compress, so rc ends up holding the first failure of
    // the two.
    if (rc == Z_OK)
        rc =
            uncompress(reinterpret_cast<Bytef*>(back.data()), &backSize, packed.data(), packedSize);
    expect(rc == Z_OK && packedSize < 100 && back == text, "zlib compresses and restores");
}

} // namespace

int main(int argc, char** argv) {
    // node has no canvas: the window is only tried when asked for (in a page).
    const bool withWindow = argc > 1 && std::strcmp(argv[1], "--window") == 0;
    checkSdl(withWindow);
    checkBullet();
    checkBox2d();
    checkSqlite();
    checkSpng();
    checkPugixml();
    checkZlib();
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
