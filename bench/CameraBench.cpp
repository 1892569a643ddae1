// The speed cameras at the scale of a country's: a hundred thousand cameras loaded from
// cameras.txt (read, parsed, indexed) and what they cost on the heap, and the camera ahead
// found at each fix, over a country (Germany's size, some 0.3 cameras a km²) and over a dense
// city region (40 a km²), at speeds from 30 to 200 km/h; and the XML attribute decoding of the
// OpenStreetMap import on a long damaged value.
#include "cameras/CameraAhead.h"
#include "cameras/CameraStore.h"
#include "cameras/CameraText.h"
#include "cameras/CameraWarner.h"
#include "cameras/XmlScanner.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCameras = 100000;

struct Area
{
    double lat0, lat1, lon0, lon1;
};

constexpr Area kCountry{47.3, 55.0, 5.9, 15.0};  // about 357,000 km²
constexpr Area kCity{52.3, 52.75, 13.0, 13.75};  // about 2,500 km²

std::vector<Camera> Scatter(const Area& area, std::mt19937& random)
{
    std::uniform_real_distribution<double> lat(area.lat0, area.lat1);
    std::uniform_real_distribution<double> lon(area.lon0, area.lon1);
    std::uniform_real_distribution<double> heading(0.0, 360.0);
    std::uniform_int_distribution<int> type(1, 4);
    std::uniform_int_distribution<int> dirType(0, 2);
    std::uniform_int_distribution<int> limit(0, 13);
    std::vector<Camera> cameras(kCameras);
    for (Camera& c : cameras) {
        c.dLat = lat(random);
        c.dLon = lon(random);
        c.nType = static_cast<std::uint8_t>(type(random));
        c.nDirType = static_cast<std::uint8_t>(dirType(random));
        c.fDirection = static_cast<float>(heading(random));
        c.nSpeed = static_cast<std::uint16_t>(limit(random) * 10);
    }
    return cameras;
}

// A cameras file of kCameras cameras over the country, written once and removed at exit.
struct CountryFile
{
    CountryFile()
    {
        std::mt19937 random(1);
        std::string text = std::string(kCameraHeader) + "\n";
        for (const Camera& c : Scatter(kCountry, random))
            text += FormatCameraLine(c);
        char name[] = "/tmp/verstel-camera-bench-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        path = name;
        std::ofstream(path, std::ios::binary) << text;
    }
    ~CountryFile() { std::remove(path.c_str()); }

    std::string path;
};

const std::string& CountryFilePath()
{
    static const CountryFile file;
    return file.path;
}

void BM_LoadHundredThousandCameras(benchmark::State& state)
{
    const std::string& path = CountryFilePath();
    std::size_t heap = 0;
    std::size_t index = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        CCameraStore store;
        const std::vector<std::string> messages = store.Load(path);
        heap = mallinfo2().uordblks - before;
        index = store.Index().MemoryBytes();
        if (store.Index().Size() != kCameras || !messages.empty()) {
            state.SkipWithError("the cameras file did not load whole");
            return;
        }
        benchmark::DoNotOptimize(store.Index().Size());
    }
    // What the loaded cameras keep on the heap while the dashboard runs, in MB of 10^6 bytes.
    state.counters["heap_MB"] = static_cast<double>(heap) / 1e6;
    state.counters["index_MB"] = static_cast<double>(index) / 1e6;
    state.counters["cameras"] = kCameras;
}
BENCHMARK(BM_LoadHundredThousandCameras)->Unit(benchmark::kMillisecond);

// Cars at random places of the area, driving at 30 to 200 km/h in any direction.
std::vector<CarOnRoad> Cars(const Area& area, std::mt19937& random)
{
    std::uniform_real_distribution<double> lat(area.lat0, area.lat1);
    std::uniform_real_distribution<double> lon(area.lon0, area.lon1);
    std::uniform_real_distribution<double> heading(0.0, 360.0);
    std::uniform_real_distribution<double> speed(30.0, 200.0);
    std::vector<CarOnRoad> cars(4096);
    for (CarOnRoad& car : cars)
        car = {{lat(random), lon(random)}, speed(random), heading(random)};
    return cars;
}

void FindAhead(benchmark::State& state, const Area& area)
{
    std::mt19937 random(2);
    const CCameraIndex index(Scatter(area, random));
    const std::vector<CarOnRoad> cars = Cars(area, random);
    std::size_t i = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const std::optional<CameraSighting> seen = FindCameraAhead(index, cars[i++ % cars.size()]);
        found += seen.has_value();
        benchmark::DoNotOptimize(seen);
    }
    // The share of fixes with a camera ahead: the figure measures real finds, not empty cells.
    state.counters["ahead_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_CameraAheadInACountry(benchmark::State& state)
{
    FindAhead(state, kCountry);
}
BENCHMARK(BM_CameraAheadInACountry)->Unit(benchmark::kMicrosecond);

void BM_CameraAheadInADenseCity(benchmark::State& state)
{
    FindAhead(state, kCity);
}
BENCHMARK(BM_CameraAheadInADenseCity)->Unit(benchmark::kMicrosecond);

// The whole of a fix's camera work as the dashboard does it: the warner's step.
void BM_WarnerStepInADenseCity(benchmark::State& state)
{
    std::mt19937 random(3);
    const CCameraIndex index(Scatter(kCity, random));
    const std::vector<CarOnRoad> cars = Cars(kCity, random);
    CCameraWarner warner(index);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(warner.OnFix(cars[i++ % cars.size()]));
}
BENCHMARK(BM_WarnerStepInADenseCity)->Unit(benchmark::kMicrosecond);

// A damaged extract's attribute value of nothing but '&': each one looks only a reference's
// length ahead for its ';', so the time grows with the value's length, not with its square.
void BM_DecodeValueOfAmpersands(benchmark::State& state)
{
    const std::string value(static_cast<std::size_t>(state.range(0)), '&');
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeXmlText(value));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DecodeValueOfAmpersands)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity();

}  // namespace

BENCHMARK_MAIN();
