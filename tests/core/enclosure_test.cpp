#include "core/enclosure.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace vantor::core {
namespace {

TEST(Enclosure, HandCalculations) {
    // 1 l at 1 : 1 : 1 with 10 mm walls: a 100 mm cube inside, 120 mm outside.
    const Enclosure cube = DesignEnclosure({1.0, 10.0, {1.0, 1.0, 1.0}, 0.0});
    ASSERT_TRUE(cube.error.empty());
    EXPECT_EQ(cube.innerMm, (std::array<double, 3>{100.0, 100.0, 100.0}));
    EXPECT_EQ(cube.outerMm, (std::array<double, 3>{120.0, 120.0, 120.0}));
    ASSERT_EQ(cube.panels.size(), 3u);
    EXPECT_EQ(cube.panels[0].name, "Front/back");
    EXPECT_EQ(cube.panels[1].name, "Sides");
    EXPECT_EQ(cube.panels[2].name, "Top/bottom");
    EXPECT_DOUBLE_EQ(cube.panels[0].w, 120.0);
    EXPECT_DOUBLE_EQ(cube.panels[0].h, 120.0);
    EXPECT_DOUBLE_EQ(cube.panels[1].w, 100.0);
    EXPECT_DOUBLE_EQ(cube.panels[1].h, 120.0);
    EXPECT_DOUBLE_EQ(cube.panels[2].w, 100.0);
    EXPECT_DOUBLE_EQ(cube.panels[2].h, 100.0);
    // 55 l net + 5 l inside at 1 : 1.26 : 1.59: scale (60e6 / 2.00340)^(1/3) = 310.547 mm.
    const Enclosure box = DesignEnclosure({55.0, 18.0, StandardRatio, 5.0});
    EXPECT_NEAR(box.innerMm[0], 391.290, 1e-3);
    EXPECT_NEAR(box.innerMm[1], 493.770, 1e-3);
    EXPECT_NEAR(box.innerMm[2], 310.547, 1e-3);
    EXPECT_NEAR(box.outerMm[1], 529.770, 1e-3);
}

TEST(Enclosure, PanelsAssembleToTheBox) {
    for (const EnclosureRequest& r : {EnclosureRequest{60.0, 18.0, StandardRatio, 0.0},
                                      EnclosureRequest{60.0, 18.0, GoldenRatio, 4.5},
                                      EnclosureRequest{12.5, 0.5, {2.0, 1.0, 3.0}, 0.0},
                                      EnclosureRequest{300.0, 25.0, {1.0, 1.0, 1.0}, 20.0}}) {
        const Enclosure e = DesignEnclosure(r);
        ASSERT_TRUE(e.error.empty());
        const auto& in = e.innerMm;
        const auto& out = e.outerMm;
        EXPECT_NEAR(in[0] * in[1] * in[2], (r.netLitres + r.extraLitres) * 1e6,
                    1e-6 * in[0] * in[1] * in[2]);
        // Inner sides keep the ratio depth : width : height.
        EXPECT_NEAR(in[0] / in[2], r.ratio[1] / r.ratio[0], 1e-12);
        EXPECT_NEAR(in[1] / in[2], r.ratio[2] / r.ratio[0], 1e-12);
        const double t = r.wallMm;
        const Panel& front = e.panels[0];
        const Panel& side = e.panels[1];
        const Panel& top = e.panels[2];
        // Front and back span the outer face; sides fill the depth between them; top and
        // bottom fill the width between the sides and the depth between front and back.
        EXPECT_DOUBLE_EQ(front.w, out[0]);
        EXPECT_DOUBLE_EQ(front.h, out[1]);
        EXPECT_NEAR(side.w + 2.0 * t, out[2], 1e-9);
        EXPECT_DOUBLE_EQ(side.h, out[1]);
        EXPECT_NEAR(top.w + 2.0 * t, out[0], 1e-9);
        EXPECT_NEAR(top.h + 2.0 * t, out[2], 1e-9);
        EXPECT_NEAR(side.h - 2.0 * t, in[1], 1e-9);  // top and bottom inside the height
        // The wood is exactly the outer volume less the inner one: no overlaps, no gaps.
        double wood = 0.0;
        for (const Panel& p : e.panels) {
            EXPECT_EQ(p.count, 2);
            wood += p.count * p.w * p.h * t;
        }
        EXPECT_NEAR(wood, out[0] * out[1] * out[2] - in[0] * in[1] * in[2],
                    1e-6 * out[0] * out[1] * out[2]);
    }
}

TEST(Enclosure, Validation) {
    struct Bad {
        EnclosureRequest request;
        const char* error;
    };
    for (const Bad& b : {
             Bad{{0.0, 18.0}, "Net volume must be greater than 0"},
             Bad{{-1.0, 18.0}, "Net volume must be greater than 0"},
             Bad{{std::nan(""), 18.0}, "Net volume must be greater than 0"},
             Bad{{50.0, -1.0}, "Wall thickness must be greater than 0"},
             Bad{{50.0, 0.0}, "Wall thickness must be greater than 0"},
             Bad{{50.0, 18.0, {1.0, 0.0, 1.0}},
                 "Each part of the side ratio must be greater than 0"},
             Bad{{50.0, 18.0, {1.0, 1.0, -2.0}},
                 "Each part of the side ratio must be greater than 0"},
             Bad{{50.0, 18.0, StandardRatio, -0.5}, "Volume taken inside must be 0 or more"},
         }) {
        const Enclosure e = DesignEnclosure(b.request);
        EXPECT_EQ(e.error, b.error);
        EXPECT_TRUE(e.panels.empty());
    }
}

}  // namespace
}  // namespace vantor::core
