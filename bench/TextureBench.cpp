// loadTexture of the viewer's texture in a GL context of its own, beside its
// three costly parts measured alone: the decode (Png::read), the upload of
// level 0 (glTexImage2D) and the mipmap chain (gluBuild2DMipmaps). Each
// iteration makes a fresh texture object, as the viewer's one call does, and
// is timed up to glFinish; the object is deleted outside the timed span.
#include "SceneFrame.h"
#include "DiscardOutput.h"
#include "HiddenGl.h"
#include "Png.h"
#include "Texture.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include "RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

const char* const texturePath = KNOT_TEXTURE_PATH;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

const Png& decodedImage()
{
    static const Png image = [] {
        Png loaded;
        if (!loaded.read(texturePath)) {
            std::fprintf(stderr, "bench_texture: cannot read %s (build the grid_texture target)\n", texturePath);
            std::exit(1);
        }
        return loaded;
    }();
    return image;
}

GLuint freshTexture()
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR_MIPMAP_LINEAR));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
    return id;
}

void dropTexture(GLuint id)
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &id);
    glFinish();
}

void wholeLoad(benchmark::State& state)
{
    // the report is formatted as the viewer's is, but kept out of the benchmark table
    DiscardOutput discard;
    std::streambuf* console = std::cout.rdbuf(&discard);
    for (auto _ : state) {
        const auto start = Clock::now();
        const GLuint id = loadTexture(texturePath, true);
        glFinish();
        state.SetIterationTime(secondsSince(start));
        if (id == 0)
            std::abort();
        dropTexture(id);
    }
    std::cout.rdbuf(console);
}

void decodePart(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        Png image;
        if (!image.read(texturePath))
            std::abort();
        benchmark::DoNotOptimize(image.getPixels());
        state.SetIterationTime(secondsSince(start));
    }
}

void uploadPart(benchmark::State& state)
{
    const Png& image = decodedImage();
    for (auto _ : state) {
        const GLuint id = freshTexture();
        const auto start = Clock::now();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.getWidth(), image.getHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.getPixels());
        glFinish();
        state.SetIterationTime(secondsSince(start));
        dropTexture(id);
    }
}

void mipmapPart(benchmark::State& state)
{
    const Png& image = decodedImage();
    for (auto _ : state) {
        const GLuint id = freshTexture();
        const auto start = Clock::now();
        gluBuild2DMipmaps(GL_TEXTURE_2D, 4, image.getWidth(), image.getHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                          image.getPixels());
        glFinish();
        state.SetIterationTime(secondsSince(start));
        dropTexture(id);
    }
}

void configure(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.5)->Repetitions(9)->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv)
{
    openHiddenGl();
    initGl();
    decodedImage();
    benchmark::AddCustomContext("gl_renderer", glRendererName());
    benchmark::AddCustomContext("gl_version", glVersionName());

    configure(benchmark::RegisterBenchmark("texture/loadTexture", wholeLoad));
    configure(benchmark::RegisterBenchmark("texture/part/png_read", decodePart));
    configure(benchmark::RegisterBenchmark("texture/part/glTexImage2D", uploadPart));
    configure(benchmark::RegisterBenchmark("texture/part/gluBuild2DMipmaps", mipmapPart));
    return runBenchmarks(argc, argv);
}
