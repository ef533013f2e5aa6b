#pragma once
// The monkey: a long replay script of random input that still walks through every scene.
//
//   auto plan = calibrationPlan(waysOn(), dir);   short runs along the ways to each scene, dumping as they go
//   ButtonMap map; map.addDump(dump, expected);   what each scene shows, and which scenes were really reached
//   MonkeyScript monkey(seed, map, waysOn(), dir);
//   std::string script = monkey.generate(180.0, 10.0);   3 simulated minutes, a dump every 10 s
//   monkey.dumps()                                   every dump file with the frame number it must show
//
// The script never names a node (a missing node would stop the run): it taps the centres the calibration saw.
// Buttons and props are found in the dumps by their names, so a new scene is covered as soon as it lands; the
// table of ways on (`waysOn`) only says which buttons lead from one scene to the next. Between random bursts
// (taps, drags, multi-touch sets, back keys, background/foreground, host notices with good and bad texts) a
// tour takes a way on from the scene it believes is running. Random input derails it now and then; every so
// often it walks home with back keys and starts again.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scenes/LevelTable.hpp"

namespace lumi::monkey {

// The scene class of level k, by the level table (levels 4 and 5 swap their classes' numbers).
inline std::string levelClass(int level) {
    const std::span<const LevelRow> rows = levelTable();
    return levelRow(std::clamp(level, 1, static_cast<int>(rows.size())))->className;
}

// One way from a scene to the next: tap these buttons in turn (none: press the back key), and `to` has settled
// `settle` seconds after the last tap.
struct WayOn {
    std::string from;
    std::vector<std::string> buttons;
    std::string to;
    double settle = 3.0;
    double weight = 1.0;  // how often the tour takes it among the ways on from `from`
};

// The game's navigation as the tour sees it. A new scene with its own buttons needs a line here; buttons that
// keep the scene where it is need nothing (the monkey taps every button the dumps show).
inline std::vector<WayOn> waysOn() {
    std::vector<WayOn> ways = {
        {"SplashActivity", {"playButton"}, "MainScreen", 4.0},
        {"MainScreen", {"playButton"}, "StoryView", 2.5},
        {"StoryView", {"nextButton", "nextButton", "playButton"}, "LevelScreen", 3.0},
        {"StoryView", {}, "MainScreen", 2.5, 0.15},
        {"LevelScreen", {"backButton"}, "MainScreen", 2.5, 0.1},
        {"LevelScreen", {}, "MainScreen", 2.5, 0.05},
    };
    for (int k = 1; k <= 5; ++k) {
        std::string level = levelClass(k);
        ways.push_back({"LevelScreen", {"levelButton" + std::to_string(k)}, level, 5.0, 0.2});
        ways.push_back({level, {"homeButton"}, "LevelScreen", 2.5, 0.3});
        ways.push_back({level, {}, "LevelScreen", 2.5, 0.3});
        if (k < 5) ways.push_back({level, {"nextLevelButton"}, levelClass(k + 1), 5.0, 0.2});
        if (k > 1) ways.push_back({level, {"previousLevelButton"}, levelClass(k - 1), 5.0, 0.2});
    }
    return ways;
}

// The shortest chain of button ways from `start` to `scene` (empty for the start or a scene out of reach).
inline std::vector<WayOn> routeTo(const std::vector<WayOn>& ways, const std::string& scene,
                                  const std::string& start = "SplashActivity") {
    std::map<std::string, std::vector<WayOn>> routes{{start, {}}};
    std::deque<std::string> queue{start};
    while (!queue.empty()) {
        std::string at = queue.front();
        queue.pop_front();
        for (const auto& w : ways) {
            if (w.from != at || w.buttons.empty() || routes.count(w.to)) continue;
            routes[w.to] = routes[at];
            routes[w.to].push_back(w);
            queue.push_back(w.to);
        }
    }
    auto it = routes.find(scene);
    return it == routes.end() ? std::vector<WayOn>{} : it->second;
}

// A calibration run: a walk by node names along one route, a dump once each scene has settled.
struct CalibrationRun {
    std::string target;
    std::vector<WayOn> route;
    std::string script;
    std::vector<std::pair<std::string, std::string>> dumps;  // file, the scene it should show ("" any)
};

// One run per scene that no other route passes through (the others are dumped on the way). A run stops with
// exit code 2 ("no node named") where a scene does not have its buttons yet; the dumps before it still count.
inline std::vector<CalibrationRun> calibrationPlan(const std::vector<WayOn>& ways, const std::string& dir) {
    std::vector<CalibrationRun> runs;
    std::set<std::string> scenes;
    for (const auto& w : ways) scenes.insert(w.to);
    std::vector<std::vector<WayOn>> routes;
    for (const auto& scene : scenes) routes.push_back(routeTo(ways, scene));
    auto passesThrough = [](const std::vector<WayOn>& longer, const std::vector<WayOn>& route) {
        if (longer.size() <= route.size()) return false;
        for (size_t i = 0; i < route.size(); ++i)
            if (longer[i].to != route[i].to) return false;
        return true;
    };
    int k = 0;
    for (const auto& route : routes) {
        if (route.empty()) continue;
        bool inner =
            std::any_of(routes.begin(), routes.end(), [&](const auto& r) { return passesThrough(r, route); });
        if (inner) continue;
        CalibrationRun run{route.back().to, route, {}, {}};
        std::ostringstream s;
        int d = 0;
        auto dump = [&](const std::string& expected) {
            std::string file = dir + "/calibration_" + std::to_string(k) + "_" + std::to_string(d++) + ".json";
            s << "dump " << file << "\n";
            run.dumps.push_back({file, expected});
        };
        s << "frames 30\n";
        dump("SplashActivity");
        for (const auto& hop : route) {
            for (size_t b = 0; b < hop.buttons.size(); ++b) {
                s << "tapnode " << hop.buttons[b] << "\n";
                if (b + 1 < hop.buttons.size()) {
                    s << "wait 1.5\n";
                    dump("");  // a page of a scene that turns its pages in place
                }
            }
            s << "wait " << hop.settle << "\n";
            dump(hop.to);
        }
        run.script = s.str();
        runs.push_back(std::move(run));
        ++k;
    }
    return runs;
}

struct Target {
    std::string name;
    float x = 0, y = 0;  // centre of its world box, design units
    float w = 0, h = 0;
};

// What the calibration saw of every scene, by the scene's class name: buttons (names with "button" in them,
// and a few named tap targets), tools (names with "tool" in them) and props (any other named picture small
// enough to be a thing on the screen rather than a backdrop: the monkey taps and drags them too).
class ButtonMap {
public:
    // `expected`: the scene the dump should show ("" when any is fine); a dump showing it marks it reached.
    void addDump(const nlohmann::json& dump, const std::string& expected = "") {
        if (!dump.is_object() || !dump["scene"].is_string()) return;
        std::string scene = dump["scene"];
        if (!expected.empty() && scene != expected) return;  // a way on that did not lead where the table says
        m_reached.insert(scene);
        std::map<std::string, bool> visibleByPath;
        for (const auto& n : dump["nodes"]) visibleByPath[n.value("path", "")] = n.value("visible", true);
        static const std::regex kButton("button|^title$|^girl$", std::regex::icase);
        static const std::regex kTool("tool", std::regex::icase);
        for (const auto& n : dump["nodes"]) {
            std::string name = n.value("name", "");
            if (name.empty() || !shownWithAncestors(n.value("path", ""), visibleByPath)) continue;
            const auto& box = n["box"];
            if (!box.is_array() || box.size() != 4) continue;
            Target t{name, box[0].get<float>() + box[2].get<float>() / 2,
                     box[1].get<float>() + box[3].get<float>() / 2, box[2].get<float>(), box[3].get<float>()};
            if (t.w < 1 || t.h < 1 || t.x < 0 || t.x > 1024 || t.y < 0 || t.y > 768) continue;
            std::vector<Target>* list = nullptr;
            if (std::regex_search(name, kTool))
                list = &m_tools[scene];
            else if (std::regex_search(name, kButton))
                list = &m_buttons[scene];
            else if (n.value("type", "") == "Sprite" && t.w * t.h < 300 * 300)
                list = &m_props[scene];
            if (!list) continue;
            bool known = false;
            for (const auto& e : *list) known = known || e.name == name;
            if (!known) list->push_back(t);  // the first sighting wins (taken when the scene had settled)
        }
    }

    const Target* button(const std::string& scene, const std::string& name) const {
        auto it = m_buttons.find(scene);
        if (it == m_buttons.end()) return nullptr;
        for (const auto& t : it->second)
            if (t.name == name) return &t;
        return nullptr;
    }
    const std::vector<Target>& tools(const std::string& scene) const { return listOf(m_tools, scene); }
    const std::vector<Target>& props(const std::string& scene) const { return listOf(m_props, scene); }
    const std::map<std::string, std::vector<Target>>& buttons() const { return m_buttons; }
    // Scenes a calibration dump showed where the table said they would be.
    const std::set<std::string>& scenes() const { return m_reached; }
    bool reached(const std::string& scene) const { return m_reached.count(scene) > 0; }

private:
    static const std::vector<Target>& listOf(const std::map<std::string, std::vector<Target>>& m,
                                             const std::string& scene) {
        static const std::vector<Target> kNone;
        auto it = m.find(scene);
        return it == m.end() ? kNone : it->second;
    }
    static bool shownWithAncestors(const std::string& path, const std::map<std::string, bool>& visible) {
        for (size_t cut = path.find('/');; cut = path.find('/', cut + 1)) {
            auto it = visible.find(cut == std::string::npos ? path : path.substr(0, cut));
            if (it != visible.end() && !it->second) return false;
            if (cut == std::string::npos) return true;
        }
    }

    std::set<std::string> m_reached;
    std::map<std::string, std::vector<Target>> m_buttons;
    std::map<std::string, std::vector<Target>> m_tools;
    std::map<std::string, std::vector<Target>> m_props;
};

struct DumpPoint {
    std::string file;
    std::uint64_t frame = 0;  // the frame count the dump must show
};

class MonkeyScript {
public:
    MonkeyScript(std::uint32_t seed, const ButtonMap& map, std::vector<WayOn> ways, std::string dumpDirectory)
        : m_rng(seed), m_map(map), m_ways(std::move(ways)), m_dir(std::move(dumpDirectory)) {}

    // A script of about `seconds` simulated seconds with a dump every `dumpEvery` seconds and one at the end.
    std::string generate(double seconds, double dumpEvery) {
        const auto total = static_cast<std::uint64_t>(seconds * kFps);
        const auto dumpStep = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(dumpEvery * kFps));
        std::uint64_t nextDump = dumpStep, nextHome = static_cast<std::uint64_t>(20 * kFps);
        m_out << "# monkey: " << seconds << " simulated seconds\n";
        frames(30);
        dump();  // the splash, before anything was touched
        while (m_frames < total) {
            if (m_frames >= nextHome) {
                walkHome();
                tripToTheLeastSeenScene();
                nextHome = m_frames + homeInterval();
            }
            double r = uniform(0, 1);
            if (r < 0.35)
                tourStep();
            else if (r < 0.5 && isLevel(m_scene))
                playWithTools();
            else
                noiseBurst();
            if (m_frames >= nextDump) {
                dump();
                nextDump = m_frames + dumpStep;
            }
        }
        m_out << "foreground\n";  // whatever the last burst did, end in the foreground
        frames(30);
        dump();
        return m_out.str();
    }

    const std::vector<DumpPoint>& dumps() const { return m_dumps; }
    std::uint64_t frames() const { return m_frames; }
    // How often each kind of input was thrown ("tap", "drag", "touch set", "host ScaleMyView", ...).
    const std::map<std::string, int>& counts() const { return m_counts; }

private:
    static constexpr double kFps = 60.0;

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool chance(double p) { return uniform(0, 1) < p; }
    std::uint64_t homeInterval() { return static_cast<std::uint64_t>(uniform(50, 90) * kFps); }

    void frames(std::uint64_t n) {
        if (n == 0) return;
        m_out << "frames " << n << "\n";
        m_frames += n;
    }
    void waitSeconds(double s) { frames(static_cast<std::uint64_t>(std::llround(s * kFps))); }
    void dump() {
        std::string file = m_dir + "/monkey_" + std::to_string(m_dumps.size()) + ".json";
        m_out << "dump " << file << "\n";
        m_dumps.push_back({file, m_frames});
    }
    void tap(float x, float y) {
        m_out << "tap " << x << " " << y << "\n";
        m_frames += 1;
        ++m_counts["tap"];
    }
    // A point on the screen, now and then a little off it.
    std::pair<float, float> point() {
        if (chance(0.05)) return {float(uniform(-60, 1084)), float(uniform(-60, 828))};
        return {float(uniform(0, 1024)), float(uniform(0, 768))};
    }
    void drag(float x1, float y1, float x2, float y2, double s) {
        m_out << "drag " << x1 << " " << y1 << " " << x2 << " " << y2 << " " << s << "\n";
        // One frame with the finger down, then a move in each frame of the drag.
        m_frames += 1 + std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::llround(s * kFps)));
        ++m_counts["drag"];
    }

    static bool isLevel(const std::string& scene) { return scene.rfind("Phase", 0) == 0; }

    void backKey() {
        m_out << "back\n";
        ++m_counts["back"];
    }

    // Back keys until the levels and the menus have let go (a level's home button first, where one was seen),
    // then the splash's play button in case the run never left it.
    void walkHome() {
        m_out << "# home\nforeground\nhost ScaleMyView 99\n";
        if (isLevel(m_scene))
            if (const Target* home = m_map.button(m_scene, "homeButton")) {
                tap(home->x, home->y);
                waitSeconds(2.5);
            }
        for (int i = 0; i < 3; ++i) {
            backKey();
            waitSeconds(2.4);
        }
        if (const Target* play = m_map.button("SplashActivity", "playButton")) tap(play->x, play->y);
        waitSeconds(4.0);
        m_scene = "MainScreen";
    }

    // The ways on from the believed scene whose buttons the calibration saw (back-key ways: once the scene was
    // reached at all).
    std::vector<const WayOn*> usableWays() const {
        std::vector<const WayOn*> usable;
        if (!m_map.reached(m_scene)) return usable;
        for (const auto& w : m_ways) {
            if (w.from != m_scene) continue;
            bool known = true;
            for (const auto& b : w.buttons) known = known && m_map.button(m_scene, b);
            if (known) usable.push_back(&w);
        }
        return usable;
    }

    void tourStep() {
        if (isLevel(m_scene) && m_frames < m_levelUntil) {
            playWithTools();
            return;
        }
        // The scene's other buttons now and then: switches, the title, things that stay on the scene.
        if (chance(0.25)) {
            auto it = m_map.buttons().find(m_scene);
            if (it != m_map.buttons().end() && !it->second.empty()) {
                const Target& t = it->second[pick(0, int(it->second.size()) - 1)];
                tap(t.x, t.y);
                ++m_counts["button " + m_scene + "." + t.name];
                waitSeconds(uniform(0.2, 1.5));
                return;
            }
        }
        auto usable = usableWays();
        if (usable.empty()) {
            noiseBurst();  // a scene the calibration could not get through (not built yet): random input only
            return;
        }
        // Scenes seldom seen so far are favoured, so every level gets its turn.
        auto weightOf = [&](const WayOn* w) { return w->weight / (1.0 + m_visits[w->to]); };
        double total = 0;
        for (const auto* w : usable) total += weightOf(w);
        double r = uniform(0, total);
        const WayOn* way = usable.back();
        for (const auto* w : usable) {
            if (r < weightOf(w)) {
                way = w;
                break;
            }
            r -= weightOf(w);
        }
        takeWay(*way);
    }

    void takeWay(const WayOn& way) {
        if (way.buttons.empty()) {
            backKey();
            ++m_counts["way " + way.from + " back"];
        }
        for (size_t i = 0; i < way.buttons.size(); ++i) {
            const Target* t = m_map.button(way.from, way.buttons[i]);
            if (!t) return;
            tap(t->x, t->y);
            ++m_counts["way " + way.from + "." + way.buttons[i]];
            if (i + 1 < way.buttons.size()) waitSeconds(uniform(1.2, 2.0));
        }
        waitSeconds(way.settle * uniform(1.0, 1.3));
        m_scene = way.to;
        ++m_visits[m_scene];
        dump();  // every arrival is on record, even when random input leaves the scene at once
        if (isLevel(m_scene)) m_levelUntil = m_frames + static_cast<std::uint64_t>(uniform(8, 30) * kFps);
    }

    // Straight from home to the scene the tour has seen least, with no random input on the way: random input
    // derails a long walk often enough that deep scenes would otherwise get few visits.
    void tripToTheLeastSeenScene() {
        std::string target;
        std::vector<WayOn> route;
        for (const auto& scene : m_map.scenes()) {
            auto r = routeTo(m_ways, scene, m_scene);
            if (r.empty()) continue;
            bool known = true;
            for (const auto& hop : r)
                for (const auto& b : hop.buttons) known = known && m_map.button(hop.from, b);
            if (known && (target.empty() || m_visits[scene] < m_visits[target])) {
                target = scene;
                route = std::move(r);
            }
        }
        if (target.empty()) return;
        m_out << "# trip to " << target << "\n";
        ++m_counts["trip " + target];
        for (const auto& hop : route) takeWay(hop);
    }

    // Drags the running level's tools to random places and to the middle of the screen, where the patient is.
    void playWithTools() {
        std::vector<Target> things = m_map.tools(m_scene);
        const auto& props = m_map.props(m_scene);
        things.insert(things.end(), props.begin(), props.end());
        if (things.empty()) {
            noiseBurst();
            return;
        }
        int n = pick(1, 4);
        for (int i = 0; i < n; ++i) {
            const Target& t = things[pick(0, int(things.size()) - 1)];
            if (chance(0.25)) {
                tap(t.x, t.y);  // goggles, the girl's face, a lid: some things want a tap
                ++m_counts["prop tap"];
                waitSeconds(uniform(0.0, 1.0));
                continue;
            }
            auto [x, y] = chance(0.5)
                              ? point()
                              : std::pair<float, float>{float(uniform(350, 670)), float(uniform(250, 600))};
            drag(t.x, t.y, x, y, uniform(0.2, 2.0));
            ++m_counts["tool drag"];
            if (chance(0.3)) {
                // Rub back and forth where it was put down.
                drag(x, y, x + float(uniform(-80, 80)), y + float(uniform(-80, 80)), uniform(0.3, 1.0));
            }
            waitSeconds(uniform(0.0, 1.0));
        }
    }

    void touchSet() {
        int fingers = pick(2, 5);
        std::vector<std::pair<float, float>> at;
        for (int i = 0; i < fingers; ++i) at.push_back(point());
        auto line = [&](const char* phase, int from, int count) {
            m_out << "touch " << phase;
            for (int i = from; i < from + count; ++i)
                m_out << " " << (i + 1) << " " << at[i].first << " " << at[i].second;
            m_out << "\n";
        };
        line("began", 0, fingers);
        int moves = pick(0, 20);
        for (int m = 0; m < moves; ++m) {
            for (auto& p : at) {
                p.first += float(uniform(-15, 15));
                p.second += float(uniform(-15, 15));
            }
            frames(1);
            line("moved", 0, fingers);
        }
        frames(1);
        double r = uniform(0, 1);
        if (r < 0.6) {
            line("ended", 0, fingers);
        } else if (r < 0.75) {
            line("cancelled", 0, fingers);
        } else if (r < 0.9) {
            // Fingers lift one at a time.
            for (int i = 0; i < fingers; ++i) {
                line("ended", i, 1);
                frames(pick(0, 3));
            }
        } else {
            line("ended", 1, fingers - 1);  // finger 1 never lifts; a later set reuses its id
        }
        ++m_counts["touch set"];
    }

    void hostNotice() {
        static const char* kScales[] = {
            "99",          "99",         "89",          "79",  "49",   "0",     "100",
            "150",         "-1",         "-100",        "",    "abc",  "12abc", " 40",
            "40 ",         "+30",        "++3",         "1e3", "0x10", "nan",   "99999999999999999999",
            "-2147483648", "2147483647", "\xc3\xa9\xff"};
        double r = uniform(0, 1);
        if (r < 0.6) {
            const char* v = kScales[pick(0, int(std::size(kScales)) - 1)];
            m_out << "host ScaleMyView" << (*v ? " " : "") << v << "\n";
            ++m_counts["host ScaleMyView"];
            if (chance(0.85)) {
                frames(pick(1, 40));
                m_out << "host ScaleMyView 99\n";  // mostly back to full height, so the buttons stay in place
            }
            return;
        }
        static const char* kOthers[] = {"isAdColonyAdAvailable", "AdColonyVideoShown", "saveShareCallback",
                                        "NoSuchNotice"};
        const char* m = kOthers[pick(0, 3)];
        m_out << "host " << m << (chance(0.2) ? " unexpected argument" : "") << "\n";
        ++m_counts[std::string("host ") + m];
    }

    void noiseBurst() {
        int n = pick(1, 6);
        for (int i = 0; i < n; ++i) {
            double r = uniform(0, 1);
            if (r < 0.30) {
                auto [x, y] = point();
                tap(x, y);
            } else if (r < 0.45) {
                auto [x1, y1] = point();
                auto [x2, y2] = point();
                drag(x1, y1, x2, y2, uniform(0.05, 1.5));
            } else if (r < 0.55) {
                touchSet();
            } else if (r < 0.60) {
                backKey();
            } else if (r < 0.64) {
                m_out << "background\n";
                frames(pick(1, 120));
                if (chance(0.1)) m_out << "background\n";
                m_out << "foreground\n";
                if (chance(0.1)) m_out << "foreground\n";
                ++m_counts["background/foreground"];
            } else if (r < 0.70) {
                hostNotice();
            } else if (r < 0.85) {
                // Any known button of any scene: on the wrong scene it is just another tap.
                const auto& all = m_map.buttons();
                if (all.empty()) continue;
                auto it = all.begin();
                std::advance(it, pick(0, int(all.size()) - 1));
                if (it->second.empty()) continue;
                const Target& t = it->second[pick(0, int(it->second.size()) - 1)];
                tap(t.x, t.y);
                ++m_counts["stray button"];
            } else {
                // A finger that goes down and stays a while, or lifts somewhere else.
                auto [x, y] = point();
                m_out << "down " << x << " " << y << "\n";
                frames(pick(1, 90));
                auto [x2, y2] = chance(0.5) ? std::pair<float, float>{x, y} : point();
                m_out << "up " << x2 << " " << y2 << "\n";
                ++m_counts["press"];
            }
            waitSeconds(uniform(0, 0.6));
        }
    }

    std::mt19937 m_rng;
    const ButtonMap& m_map;
    std::vector<WayOn> m_ways;
    std::string m_dir;
    std::ostringstream m_out;
    std::uint64_t m_frames = 0;
    std::vector<DumpPoint> m_dumps;
    std::map<std::string, int> m_counts;

    std::string m_scene = "SplashActivity";  // where the tour believes it is
    std::uint64_t m_levelUntil = 0;
    std::map<std::string, int> m_visits;  // arrivals by the tour's belief
};

}  // namespace lumi::monkey
