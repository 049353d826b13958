// The subject library's index: one record per subject whose drawing recipe exists, in index
// order (the order the suggestions break ties in). The drawing worker's `library` reaches the
// same records by name.
import type { SubjectRecord } from './words';

// Every subject of the library, in index order; the records below are sorted by it.
export const SUBJECT_ORDER: readonly string[] = [
  'reticulated_python', 'chital_deer', 'green_anaconda', 'sun_basking_rock', 'measuring_tape',
  'energy_flame', 'narrator_doctor', 'young_outreach_worker', 'lenacapavir_vial',
  'ugandan_health_centre', 'daily_prevention_pill_blister', 'wall_calendar_page',
  'price_tag_with_coins', 'bonnet_macaque', 'haemaphysalis_spinigera_tick',
  'kyasanur_forest_disease_virus', 'forest_leaf_litter', 'dry_ice_specimen_box',
  'aedes_day_biting_mosquito', 'domestic_rooster', 'rooster_ear_cutaway', 'turbofan_jet_engine',
  'sound_level_meter', 'sound_waves', 'village_rooster_cock', 'loudness_meter', 'hen_egg',
  'ocellaris_clownfish', 'sex_steroid_hormone', 'gecko_toe_setae', 'rough_nano_surface',
  'atom_electron_cloud', 'clear_adhesive_tape', 'iron_kettle_weight', 'curious_narrator', 'gecko',
  'surface', 'hair', 'weight', 'sticky_tape', 'student', 'gecko_toe_setae_spatulae',
  'microscopically_rough_surface', 'atom_with_electron_cloud', 'sticky_cellophane_tape',
  'heavy_iron_weight', 'tokay_gecko_foot', 'gecko_seta', 'german_cockroach_blattella_germanica',
  'cockroach_taste_sensillum', 'sugar_molecule_glucose_fructose', 'cockroach_gel_bait',
  'night_flying_moth_side_view', 'sky_light_sun_and_moon', 'moth', 'incandescent_light_bulb',
  'insect_compound_eye', 'bulb', 'chital_spotted_deer_axis_axis',
  'indian_leopard_panthera_pardus_fusca', 'cheetah_paw_underside', 'chital_spotted_deer',
  'indian_leopard', 'collar_neck', 'african_cheetah_acinonyx_jubatus', 'cheetah_cub_with_mantle',
  'african_cheetah', 'cheetah_cub', 'dog_eye', 'dog_brain', 'dog_eye_whale_eye',
  'dog_brain_hemispheres', 'speaker_volume_knob', 'dog_brain_dorsal', 'stereo_volume_knob',
  'human_face', 'rhesus_macaque_face', 'human_brain_fusiform_face_area', 'dna_enhancer_switch',
  'blue_tit', 'skin_sweat_gland', 'bamboo_tail_tube', 'pug', 'methylmercury_molecule_ch3hg',
  'sea_fish_mackerel', 'methylmercury', 'manx_cat', 'domestic_tabby_cat',
  'tbxt_homologous_chromosome_pair', 'inner_ear_balance_organ', 'cat_vertebral_column',
  'screwworm_fly', 'new_world_screwworm_larva', 'cattle_skin_screwworm_wound', 'rock_pigeon',
  'bird_excretory_tract', 'hen_egg_with_embryo', 'bird_dropping', 'pigeon_dropping',
  'bird_excretory_system', 'bird_dropping_urate', 'bird_and_mammal_excretory_system',
  'tabby_cat_face', 'dog_trunk_cross_section', 'animal_trunk_fur_arc', 'wet_dog_fur_with_drops',
  'house_mouse', 'rolling_treat_dispensing_ball', 'dog_forepaw', 'rolling_treat_ball',
  'treat_dispensing_ball', 'orange_tabby_kitten', 'tortoiseshell_kitten',
  'x_chromosome_orange_allele', 'cell_with_two_x_chromosomes', 'x_chromosome_pair_orange_locus',
  'coat_colour_skin_cells', 'cat_x_chromosome_pair', 'embryonic_cell_x_inactivation',
  'cat_tongue_taste_bud', 'sweet_taste_receptor_tas1r2_tas1r3', 'sucrose_sugar_molecule',
  'ice_cream_scoop_on_cone', 'ripe_mango', 'cat_lungs_airways', 'cat_bronchiole_cross_section',
  'female_mosquito_culicidae', 'cat_lungs_and_airways', 'cat_bronchiole_wall',
  'aedes_aegypti_mosquito', 'heartworm_dirofilaria_immitis', 'cat_hairball_trichobezoar',
  'house_cat_eye', 'lion_eye', 'pupil_blur_view', 'hen_egg_white_and_brown',
  'cracked_hen_egg_yolk', 'eggshell_section', 'indian_country_hen_brown', 'indian_oil_sardine',
  'hen_egg_yolk_and_white', 'indian_oil_sardine_mathi', 'indian_rupee_coin', 'common_octopus',
  'octopus_three_hearts', 'hemocyanin_oxygen_carrier', 'hemoglobin_tetramer', 'haemoglobin',
  'haemocyanin', 'octopus_hemocyanin', 'human_hemoglobin', 'pig_cell_surface_alpha_gal',
  'pig_kidney', 'alpha_gal_sugar_tags_on_cell_membrane', 'crispr_cas9_dna', 'igg_antibody',
  'alpha_gal_cell_surface', 'crispr_edited_dna', 'pig_virus_perv_pcmv', 'golden_labrador_puppy',
  'forearm_in_torn_sleeve', 'rope_tug_toy', 'wooden_baby_gate', 'shirt_sleeve_with_hand',
  'braided_rope_tug_toy', 'puppy_milk_teeth_jaws', 'labrador_puppy', 'puppy_milk_teeth',
];

const RECORDS: SubjectRecord[] = [
  {
    name: 'measuring_tape',
    fn: 'draw_measuring_tape',
    module: 'library.measuring_tape',
    what: 'A steel tape measure - a square yellow case with black rubber corners, a round label over the spring and a black lock button on top; the curved yellow steel blade slides out of its mouth, marked with black ticks (long every five) and a red tick every ten, ending in a brass hook',
    poses: 'rest - the case with only the hook out; pull - the blade slides out as amount grows; retract - the blade winds back in as amount grows; close - the blade up close with its ticks and the riveted brass hook',
  },
  {
    name: 'energy_flame',
    fn: 'draw_energy_flame',
    module: 'library.energy_flame',
    what: 'A flame - a flickering, swaying teardrop, red-orange at its edge, orange then yellow and pale yellow inward, with a blue core at its base where the fuel burns hottest and a warm glow round it',
    poses: 'burn - a steady flame flickering; flare - the flame grows tall as amount grows; dim - the flame shrinks as amount grows; close - the flame filling the box with sparks rising from its tip',
  },
  {
    name: 'lenacapavir_vial',
    fn: 'draw_lenacapavir_vial',
    module: 'library.lenacapavir_vial',
    what: 'A vial of lenacapavir injection - a small clear glass vial of clear yellow solution, closed by a grey rubber stopper under an aluminium crimp seal with a blue flip-off plastic cap, with a white printed label band; a syringe draws the dose through the stopper',
    poses: 'rest - the vial standing capped; draw - cap off, a syringe needle through the stopper fills as the level in the vial falls, as amount grows; tilt - the vial rocks and the solution stays level; close - the glass and the yellow solution with its meniscus up close',
  },
  {
    name: 'daily_prevention_pill_blister',
    fn: 'draw_daily_prevention_pill_blister',
    module: 'library.daily_prevention_pill_blister',
    what: 'A blister card of daily prevention pills - a silver foil backing under a clear moulded sheet, four rows of seven domed pockets (a pill a day for four weeks), each with a blue oval scored tablet; the days already taken show torn foil over empty pockets',
    poses: 'rest - the card lying flat, some days taken; push - the next pill is pressed out through the foil as amount grows; close - one pocket up close, its tablet breaking through the foil',
  },
  {
    name: 'wall_calendar_page',
    fn: 'draw_wall_calendar_page',
    module: 'library.wall_calendar_page',
    what: 'A wall calendar month page - white paper hung from a silver wire binding, a red band across the top and a grid of day squares seven to a week, five weeks deep, Sundays in red; one day gets circled in red pen',
    poses: 'rest - the page hangs, barely swaying; flip - the page lifts up over the binding, showing the next month, as amount grows; mark - a red circle is drawn round one day as amount grows; close - the grid up close round the circled day',
  },
  {
    name: 'price_tag_with_coins',
    fn: 'draw_price_tag_with_coins',
    module: 'library.price_tag_with_coins',
    what: 'A price tag with coins - a buff card tag with a clipped, pointed end, a reinforced string hole and a price in dark ink, hanging on its string beside a short stack of gold-coloured coins with darker rims',
    poses: 'rest - the tag hangs still by the coin stack; swing - the tag swings on its string; drop - another coin falls onto the stack as amount grows; close - a coin face up close with its milled rim',
  },
  {
    name: 'sound_waves',
    fn: 'draw_sound_waves',
    module: 'library.sound_waves',
    what: 'Sound waves - pressure fronts spreading from a source as arcs of squeezed (bright) and stretched (dim) air, fading with distance; a louder sound swings wider, and up close the air particles bunch and spread along the line of travel (longitudinal, not up and down)',
    poses: 'travel - fronts spread from the source as amount grows; loud - strong, thick fronts; quiet - faint, thin fronts; close - the air particles crowding and spreading as the wave passes',
  },
  {
    name: 'hen_egg',
    fn: 'draw_hen_egg',
    module: 'library.hen_egg',
    what: "A hen's egg - an oval shell with one end broader than the other (broad end down), cream-white to light brown, matte, with faint darker speckles and fine pores; a pale membrane shows where it cracks",
    poses: 'rest - sits upright, barely rocking; roll - tips onto its side and rolls to and fro; crack - a zigzag crack runs round its middle as amount grows; close - the shell surface up close with its pores',
  },
  {
    name: 'sky_light_sun_and_moon',
    fn: 'draw_sky_light_sun_and_moon',
    module: 'library.sky_light_sun_and_moon',
    what: 'Light in the sky - a square patch of sky: by day a white-yellow sun with a glow in a blue sky paling toward the horizon; at dusk a low orange sun in an orange-to-violet sky; by night a pale grey moon with its darker maria among twinkling stars in a deep blue sky',
    poses: 'day - the sun climbs a little as amount grows; dusk - the orange sun sinks as amount grows; night - the moon rises among twinkling stars; close - the moon face with its maria and craters',
  },
  {
    name: 'incandescent_light_bulb',
    fn: 'draw_incandescent_light_bulb',
    module: 'library.incandescent_light_bulb',
    what: 'An incandescent light bulb - a pear-shaped clear glass globe on a threaded silver screw base with a black glass insulator and a brass foot contact; inside, two lead-in wires on a glass stem hold a coiled tungsten filament that glows yellow-white when current flows',
    poses: 'off - cold, the filament dark; on - the filament heats and the bulb glows as amount grows; flicker - the glow stutters; close - the coiled filament between its wires, glowing',
  },
  {
    name: 'bulb',
    fn: 'draw_bulb',
    module: 'library.incandescent_light_bulb',
    what: 'A light bulb (incandescent) - a clear glass globe on a threaded screw base, a coiled tungsten filament on two wires inside that glows yellow-white when lit',
    poses: 'off - cold, the filament dark; on - the filament heats and the bulb glows as amount grows; flicker - the glow stutters; close - the coiled filament between its wires, glowing',
  },
  {
    name: 'speaker_volume_knob',
    fn: 'draw_speaker_volume_knob',
    module: 'library.speaker_volume_knob',
    what: 'A speaker volume knob - a round knurled black knob with a brushed aluminium cap and a white pointer line on a dark panel, over a scale of ticks from -135 to +135 degrees whose ticks up to the level glow cyan; takes level (0..1)',
    poses: 'rest - the knob at its level; turn - the knob turns clockwise toward full as amount grows; close - the knob filling the box, edging to and fro',
  },
  {
    name: 'stereo_volume_knob',
    fn: 'draw_stereo_volume_knob',
    module: 'library.speaker_volume_knob',
    what: 'A stereo volume knob - a round knurled black knob with a brushed aluminium cap and a white pointer on a dark panel, a scale of ticks round it lit cyan up to the level; takes level (0..1)',
    poses: 'rest - the knob at its level; turn - the knob turns clockwise toward full as amount grows; close - the knob filling the box, edging to and fro',
  },
  {
    name: 'rolling_treat_dispensing_ball',
    fn: 'draw_rolling_treat_dispensing_ball',
    module: 'library.treat_dispensing_ball',
    what: 'A rolling treat-dispensing dog ball - a hard plastic ball in two bright halves (blue and orange) joined at a seam, with one round opening; brown kibble inside tumbles out of the opening as the ball rolls',
    poses: 'rest - the ball sitting on the floor; roll - it rolls to and fro and kibble drops out of the opening, more as amount grows; close - the opening up close with a piece of kibble in it',
  },
  {
    name: 'rolling_treat_ball',
    fn: 'draw_rolling_treat_ball',
    module: 'library.treat_dispensing_ball',
    what: 'A rolling treat ball for dogs - a hard two-tone plastic ball with a seam and one round opening, dropping brown kibble as it rolls',
    poses: 'rest - the ball sitting on the floor; roll - it rolls to and fro and kibble drops out of the opening, more as amount grows; close - the opening up close with a piece of kibble in it',
  },
  {
    name: 'treat_dispensing_ball',
    fn: 'draw_treat_dispensing_ball',
    module: 'library.treat_dispensing_ball',
    what: 'A treat-dispensing ball - a hard plastic dog toy ball in two bright halves with one round opening that lets kibble fall out when the ball is pushed and rolled',
    poses: 'rest - the ball sitting on the floor; roll - it rolls to and fro and kibble drops out of the opening, more as amount grows; close - the opening up close with a piece of kibble in it',
  },
  {
    name: 'ice_cream_scoop_on_cone',
    fn: 'draw_ice_cream_scoop_on_cone',
    module: 'library.ice_cream_scoop_on_cone',
    what: 'A scoop of ice cream on a cone - a round, slightly lumpy scoop (vanilla cream, strawberry pink or chocolate brown by seed) with a glossy highlight and a wavy skirt where it sits, on a golden-brown wafer cone with a criss-cross grid',
    poses: 'rest - the cone upright, the scoop firm; melt - drips run down over the cone as amount grows; lick - a smooth groove is licked into the top; close - the lumpy glossy scoop filling the box',
  },
  {
    name: 'ripe_mango',
    fn: 'draw_ripe_mango',
    module: 'library.ripe_mango',
    what: 'A ripe mango - a plump, lopsided oval with a broad shoulder at the stem and a small beak near the tip; golden yellow skin blushing orange-red toward the stem, green at the stem with a short woody stalk, fine pale speckles; inside, deep orange-yellow fibrous flesh round a pale, flat stone',
    poses: 'whole - the fruit sitting, barely rocking; cut - the two cheeks part as amount grows, showing the flesh and the flat stone; close - the juicy fibrous flesh up close',
  },
  {
    name: 'indian_rupee_coin',
    fn: 'draw_indian_rupee_coin',
    module: 'library.indian_rupee_coin',
    what: 'An Indian one-rupee coin - a round, silvery stainless steel disc with a raised rim, the rupee sign (a Devanagari ra with two bars across its top) on its face, catching the light',
    poses: 'rest - lying face on; spin - spinning on its edge, faster as amount grows; toss - flipped up and caught, turning end over end; close - the face and rim up close',
  },
  {
    name: 'rope_tug_toy',
    fn: 'draw_rope_tug_toy',
    module: 'library.rope_tug_toy',
    what: 'A rope tug toy for dogs - a length of braided cotton rope twisted from white, red and blue strands, with a fat knot near each end and frayed tassels beyond the knots',
    poses: 'rest - the rope lying in a gentle sag between its knots; tug - pulled taut from both ends and shaking, more as amount grows; close - the braided strands up close',
  },
  {
    name: 'braided_rope_tug_toy',
    fn: 'draw_braided_rope_tug_toy',
    module: 'library.rope_tug_toy',
    what: 'A braided rope tug toy - three coloured cotton strands (white, red, blue) braided into a rope, knotted near both ends with frayed tassels',
    poses: 'rest - the rope lying in a gentle sag between its knots; tug - pulled taut from both ends and shaking, more as amount grows; close - the braided strands up close',
  },
  // records from reticulated_python on
  {
    name: 'sex_steroid_hormone',
    fn: 'draw_sex_steroid_hormone',
    module: 'library.sex_steroid_hormone',
    what: 'A sex steroid hormone molecule (testosterone, estradiol or progesterone) in ball and stick - the steroid skeleton of three six-carbon rings and one five-carbon ring fused together, grey carbons, red oxygens, white hydrogens; testosterone has a ketone on ring A and a hydroxyl on ring D; estradiol an aromatic ring A with a hydroxyl; progesterone an acetyl group; kind picks which',
    poses: "whole - the molecule turning gently; build - bonds and atoms appear one by one as amount grows; bind - the hormone slips into its receptor's pocket and the receptor closes round it as amount grows; close - ring A and its oxygen up close",
  },
  {
    name: 'ocellaris_clownfish',
    fn: 'draw_ocellaris_clownfish',
    module: 'library.ocellaris_clownfish',
    what: 'An ocellaris clownfish (anemonefish) from the side - a bright orange rounded body with three white bands (behind the eye, through the middle with a forward bulge, across the tail base) edged by thin black lines, orange fins with black margins, a notched dorsal fin, a rounded tail fin and a large eye; it lives among the swaying tentacles of a sea anemone on the reef',
    poses: "swim - swimming with fluttering fins and a few bubbles; hide - slipping down into its anemone's tentacles as amount grows; close - the face, eye and first white band up close",
  },
  {
    name: 'sound_level_meter',
    fn: 'draw_sound_level_meter',
    module: 'library.sound_level_meter',
    what: 'A handheld sound level meter (decibel meter) - a dark grey body tapering up to a slim neck holding the measuring microphone under a grey foam windscreen ball, a green-backlit display reading the level in decibels as seven-segment digits over a bar graph with a red loud end, buttons below; level 0..1 sets the reading from 30 to 130 dB',
    poses: "rest - the meter reading the sound, its digits flickering round the level; measure - sound waves arrive and the reading climbs from quiet to the level as amount grows; close - the display's digits and bar graph up close",
  },
  {
    name: 'loudness_meter',
    fn: 'draw_loudness_meter',
    module: 'library.sound_level_meter',
    what: 'A loudness meter for measuring how loud a noise is in decibels - handheld, dark grey, a foam-covered microphone on top and a green display of digits and a bar graph that climbs toward red as the noise gets louder; level 0..1 sets the reading from 30 to 130 dB',
    poses: "rest - the meter reading the sound, its digits flickering round the level; measure - sound waves arrive and the reading climbs from quiet to the level as amount grows; close - the display's digits and bar graph up close",
  },
  {
    name: 'turbofan_jet_engine',
    fn: 'draw_turbofan_jet_engine',
    module: 'library.turbofan_jet_engine',
    what: "A turbofan jet engine of an airliner in side cutaway, intake at the left - white nacelle on its pylon, the big titanium fan behind a dark spinner cone with a white swirl, the bypass duct round the core, compressor stages shrinking toward the combustor's ring of orange flame, turbine stages that drive the fan, the exhaust nozzle and cone; the fan from the front shows swept blades round the spinner",
    poses: 'idle - the fan turning slowly; run - the engine spools up, fan blurring, bypass air and the hot jet streaming out as amount grows; close - the fan from the front, spinning round its spinner',
  },
  {
    name: 'rooster_ear_cutaway',
    fn: 'draw_rooster_ear_cutaway',
    module: 'library.rooster_ear_cutaway',
    what: "A rooster's ear in a cutaway of its head (red comb, wattles, golden hackles) - the ear opening behind the eye, the canal in to the thin eardrum, the single rod-like middle-ear bone (columella) to the inner ear's short cochlear duct and three semicircular canals; crowing with the beak wide open, the canal narrows and tissue covers part of the eardrum, protecting its hearing from its own loud call",
    poses: 'rest - beak closed, sound passing down the open canal to the quivering eardrum; crow - the beak opens and crows and the canal narrows and tissue covers the eardrum as amount grows; close - the canal, eardrum and inner ear in section, closing as amount grows',
  },
  {
    name: 'domestic_rooster',
    fn: 'draw_domestic_rooster',
    module: 'library.domestic_rooster',
    what: 'A domestic rooster (cock, male chicken) from the side - red single comb with five points, red face and wattles, white earlobe, curved horn-yellow beak, orange eye; golden-orange hackle feathers over the neck and saddle, deep mahogany red wings with a glossy green-black bar, black breast, a black tail of arching sickle feathers with a green sheen, yellow scaled legs with spurs',
    poses: 'stand - standing, breathing, wattles swinging; crow - neck stretched up and beak wide open, crowing, as amount grows; peck - bending to peck at the ground as amount grows; walk - strutting with its head jerking; close - the head with comb, wattles and eye',
  },
  {
    name: 'village_rooster_cock',
    fn: 'draw_village_rooster_cock',
    module: 'library.domestic_rooster',
    what: 'A village rooster, the red country cock of farmyards and dawn - red comb and wattles, golden-orange neck hackles, mahogany red back and wings, black breast and a tall arching black-green tail, yellow legs with spurs; it crows at sunrise',
    poses: 'stand - standing, breathing, wattles swinging; crow - neck stretched up and beak wide open, crowing, as amount grows; peck - bending to peck at the ground as amount grows; walk - strutting with its head jerking; close - the head with comb, wattles and eye',
  },
  {
    name: 'dry_ice_specimen_box',
    fn: 'draw_dry_ice_specimen_box',
    module: 'library.dry_ice_specimen_box',
    what: 'A dry-ice specimen shipping box for lab samples - a thick white polystyrene cooler with a fitted lid, taped shut, with the class 9 hazard diamond (black stripes over white) for dry ice and the UN3373 diamond for biological samples; inside, sample tubes with red, blue and yellow caps stand buried in white dry-ice pellets, and cold white fog spills over the rim',
    poses: 'closed - the taped box with a wisp of vapour at the lid; open - the lid lifts back and fog pours out over the tubes as amount grows; close - the dry-ice pellets sublimating round a sample tube',
  },
  {
    name: 'forest_leaf_litter',
    fn: 'draw_forest_leaf_litter',
    module: 'library.forest_leaf_litter',
    what: 'Forest leaf litter, the forest floor cut open - fallen leaves (brown, tan, rust, dull yellow, a few still green) with veins and rot holes and twigs piled on top, under them the dark matted layer of half-rotted fragments threaded with white fungal hyphae, black-brown humus and reddish soil beneath, moist and shaded',
    poses: 'rest - the litter lying still, leaves barely stirring; rustle - a breeze lifts and turns the top leaves as amount grows; close - one rotting leaf up close with its veins, holes, hyphae and a dew drop',
  },
  {
    name: 'kyasanur_forest_disease_virus',
    fn: 'draw_kyasanur_forest_disease_virus',
    module: 'library.kyasanur_forest_disease_virus',
    what: 'Kyasanur forest disease virus (KFDV, monkey fever), a tick-borne flavivirus about 50 nm across - a smooth round particle whose lipid envelope is tiled by flat envelope-protein dimers in rafts of three in a herringbone, in the usual domain colours (domain I red, II yellow, III blue); inside, a double lipid layer, the purple capsid core and its single orange strand of RNA',
    poses: 'whole - the virion turning slowly; cut - the near half opens like a lid to show envelope, membrane, core and RNA as amount grows; close - the herringbone of envelope proteins up close',
  },
  {
    name: 'haemaphysalis_spinigera_tick',
    fn: 'draw_haemaphysalis_spinigera_tick',
    module: 'library.haemaphysalis_spinigera_tick',
    what: 'Haemaphysalis spinigera, the forest hard tick that spreads Kyasanur forest disease (monkey fever), seen from above - a flat reddish-brown oval body with no eyes, a small glossy dark scutum shield behind the mouthparts, eleven festoons notching the rear edge, eight jointed legs, short palps whose second segment juts out sideways; fed, it swells slate grey',
    poses: 'rest - the tick standing, its legs stirring; quest - front legs raised and waving to catch a passing host as amount grows; engorged - the body swells grey with blood as amount grows; close - the mouthparts up close, the toothed hypostome between the palps',
  },
  {
    name: 'bonnet_macaque',
    fn: 'draw_bonnet_macaque',
    module: 'library.bonnet_macaque',
    what: 'A bonnet macaque, the monkey of southern India - grey-brown fur with a golden tinge, pale underparts, a bare pinkish face with close-set brown eyes under a brow ridge and a short muzzle, the bonnet of long dark-tipped hair whorling out from the crown and parted in the middle, a tail longer than its body',
    poses: 'sit - sitting on its haunches, hands on knees, breathing and looking about; walk - walking on all fours, tail arched; eat - raising a piece of fruit to its mouth and chewing as amount grows; close - the face and bonnet from the front',
  },
  {
    name: 'ugandan_health_centre',
    fn: 'draw_ugandan_health_centre',
    module: 'library.ugandan_health_centre',
    what: "A rural Ugandan health centre, a village clinic - a single-storey cream-painted brick building with a deep blue band at its base, a corrugated iron roof over a veranda on wooden posts, barred steel windows, a green steel door, a black rain-water tank, a white signboard on two posts, red murram ground and Uganda's black, yellow and red flag with the crested crane",
    poses: 'rest - the clinic in the sun, the flag flying; open - the door opens and patients gather on the veranda as amount grows; close - the signboard and flag up close',
  },
  {
    name: 'sun_basking_rock',
    fn: 'draw_sun_basking_rock',
    module: 'library.sun_basking_rock',
    what: 'A sun-warmed basking rock - a low, broad granite boulder with a flat sunlit top and shaded sides, speckled pale grey with pink feldspar, white quartz and black mica grains, a few cracks and orange and grey-green lichen; heat shimmers rise off its top',
    poses: 'rest - the boulder in the sun with a faint shimmer; heat - the top warms and the heat haze rises as amount grows; close - the speckled granite crystals and lichen up close',
  },
  {
    name: 'green_anaconda',
    fn: 'draw_green_anaconda',
    module: 'library.green_anaconda',
    what: 'A green anaconda, the huge heavy water snake of South American swamps and rivers, seen from above - olive green with paired black oval blotches down the back and black rings with yellow centres along the flanks, cream-yellow belly edge, narrow head with eyes and nostrils on top and a black-bordered orange stripe behind each eye',
    poses: 'rest - coiled on the bank, breathing; swim - gliding through the water in S-curves with rings spreading; ambush - lying submerged, the head surfacing as amount grows; close - the head in profile with its orange eye stripe',
  },
  {
    name: 'reticulated_python',
    fn: 'draw_python',
    module: 'library.reticulated_python',
    what: 'A reticulated python, a giant constrictor snake seen from above - golden tan scales crossed by a black net framing grey-brown diamonds down the back and white-centred spots along the flanks, a plain golden head with a thin black midline and a black line back from each orange, slit-pupilled eye, a flicking forked tongue',
    poses: 'coiled - resting in coils with the head on top, breathing; slither - gliding forward in S-curves; ambush - cocked in an S, striking forward as amount grows; fed - a swallowed meal bulging down the body as amount grows; basking - stretched out warming in the sun; close - the head in profile with its heat pits, eye and tongue',
  },

  // records from gecko_toe_setae on

  // records from chital_spotted_deer_axis_axis on

  // records from blue_tit on

  // records from dog_trunk_cross_section on

  // records from cracked_hen_egg_yolk on

];

const rank = new Map(SUBJECT_ORDER.map((n, i) => [n, i]));
export const SUBJECT_INDEX: readonly SubjectRecord[] = RECORDS.sort((a, b) => (rank.get(a.name) ?? Infinity) - (rank.get(b.name) ?? Infinity));

// The pose names of a record, in the order its poses text gives them.
export const posesOf = (rec: SubjectRecord): string[] => rec.poses.split(';').map((p) => p.split(' - ')[0].trim()).filter(Boolean);
